#include "app/preferred_audio_device.h"

namespace vamba
{
juce::String preferred_audio_device (juce::PropertySet* settings)
{
    // The holder reads the stored setup the same way: an unreadable one counts as none.
    if (settings != nullptr && settings->getXmlValue ("audioSetup") != nullptr)
        return {};

    // The framework's JACK type loads libjack at run time and lists nothing without it or without
    // a running server.
    const std::unique_ptr<juce::AudioIODeviceType> jack { juce::AudioIODeviceType::createAudioIODeviceType_JACK() };
    if (jack == nullptr)
        return {};

    jack->scanForDevices();
    return jack->getDeviceNames (false)[jack->getDefaultDeviceIndex (false)];
}
} // namespace vamba

#include "app/jack_devices.h"

#include <dlfcn.h>

namespace vamba
{
void quieten_jack_messages()
{
    using SetMessageFunction = void (*) (void (*) (const char*));

    // The framework opens the library under this name too, and so gets the same, quiet, instance.
    void* library = ::dlopen ("libjack.so.0", RTLD_LAZY);
    if (library == nullptr)
        return;

    for (const auto* name : { "jack_set_error_function", "jack_set_info_function" })
        if (auto* set = reinterpret_cast<SetMessageFunction> (::dlsym (library, name)))
            set ([] (const char*) {});
}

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

/*
 * Out-of-line destructors and the bus choice list for a voice's mixer strip.
 */
#include "dsp/params/voice_mixer_params.h"

namespace vamba::dsp
{
VoiceSendParams::~VoiceSendParams() = default;

VoiceMixerParams::~VoiceMixerParams() = default;

juce::StringArray VoiceMixerParams::bus_choices()
{
    // Index 0 is main; each index k from 1 to 16 is "bus k".
    juce::StringArray choices { "main" };
    for (int k = 1; k < num_buses; ++k)
        choices.add ("bus " + juce::String (k));
    return choices;
}
} // namespace vamba::dsp

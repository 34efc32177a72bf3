/*
 * Sets the snare trigger's pulse length in samples at the start of each block, then hands the
 * block to the shared hit processing.
 */
#include "dsp/voices/snare_trigger.h"

namespace vamba::dsp
{
bool SnareTrigger::processBlock (const chowdsp::BufferView<float>& block,
                                 const juce::MidiBuffer& midi,
                                 DrumHumanizer* humanizer,
                                 Velocity_Params velocityParams,
                                 Voice voice,
                                 DrumVoice* drumVoice)
{
    // The float product is truncated toward zero, so 0.51 ms at 48 kHz (24.48 samples) still gives
    // 24; without a parameter the stored millisecond length is converted in double.
    if (pulseWidth != nullptr)
        pulseLength = static_cast<int> (sampleRate * (pulseWidth->get_modulated_value() / 1000.0f));
    else
        pulseLength = static_cast<int> (pulseLengthMs * 0.001 * static_cast<double> (sampleRate));
    return processHits (block, midi, humanizer, velocityParams, voice, drumVoice);
}
} // namespace vamba::dsp

#pragma once

#include "dsp/voices/base_trigger.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** The trigger of snare b, whose pulse is as wide as its "snare_b_pulse_width" parameter says,
    read at the start of every block (in float: 0.5 ms gives 24 samples at 48 kHz). */
class SnareTrigger : public BaseTrigger
{
public:
    explicit SnareTrigger (const vamba::FloatParameterBase* pulseWidthMs) noexcept : pulseWidth (pulseWidthMs) {}

    bool processBlock (const chowdsp::BufferView<float>& block,
                       const juce::MidiBuffer& midi,
                       DrumHumanizer* humanizer,
                       Velocity_Params velocityParams,
                       Voice voice,
                       DrumVoice* drumVoice) override;

    const vamba::FloatParameterBase* pulseWidth = nullptr;
};
} // namespace vamba::dsp

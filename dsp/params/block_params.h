#pragma once

#include "dsp/params/effects/effects_chain_params.h"
#include "dsp/params/voice_mixer_params.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Parameters of the wood block: its synthesis controls, two fixed ranges its voice maps values
    through, its effect chain and its mixer strip, registered in the host's order. */
class BlockParams : public chowdsp::ParamHolder
{
public:
    explicit BlockParams (chowdsp::ParamHolder* parent);
    ~BlockParams();

    /** The voice maps 1 - 0.9 x "block_decay" (normalised) through this to the resonator damping. */
    const juce::NormalisableRange<float> damping_range;
    /** The voice maps 1 - "block_tone" (normalised) through this: tone 0 gives 10, 0.5 gives 1, 1 gives 0.05. */
    const juce::NormalisableRange<float> tone_range;

    chowdsp::OptionalPointer<vamba::FreqParameter> freq;
    chowdsp::OptionalPointer<vamba::PercentParameter> fb;
    chowdsp::OptionalPointer<vamba::FreqParameter> cutoff;
    chowdsp::OptionalPointer<vamba::PercentParameter> decay;
    chowdsp::OptionalPointer<vamba::PercentParameter> tone;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> pulse_width;

    /** The voice's effect chain, in processing order. */
    SnareClapEffectsParams effects;

    VoiceMixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (BlockParams)
};
} // namespace vamba::dsp

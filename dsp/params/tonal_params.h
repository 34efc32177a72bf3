#pragma once

#include "dsp/params/effects/effects_chain_params.h"
#include "dsp/params/voice_mixer_params.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Parameters of the tonal voice (a pulse shaper into a bank of modes): its synthesis controls,
    its effect chain and its mixer strip, registered in the host's order. */
class TonalParams : public chowdsp::ParamHolder
{
public:
    explicit TonalParams (chowdsp::ParamHolder* parent);
    ~TonalParams();

    chowdsp::OptionalPointer<vamba::FreqParameter> frequency;
    chowdsp::OptionalPointer<vamba::TimeMsParameter> decay;
    /** Number of harmonics, shown and typed as a whole number. */
    chowdsp::OptionalPointer<vamba::FloatParameterBase> harmonics;
    chowdsp::OptionalPointer<vamba::FreqParameter> pulse_cutoff;
    chowdsp::OptionalPointer<vamba::PercentParameter> tonality;
    chowdsp::OptionalPointer<vamba::PercentParameter> decay_scale;
    chowdsp::OptionalPointer<vamba::PercentParameter> amp_scale;
    /** Phase step of the modes, -pi..pi. */
    chowdsp::OptionalPointer<vamba::FloatParameterBase> phase_accum;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> tone_cutoff;

    /** The voice's effect chain, in processing order. */
    TonalEffectsParams effects;

    VoiceMixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (TonalParams)
};
} // namespace vamba::dsp

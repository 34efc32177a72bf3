#pragma once

#include "dsp/params/repitched_voice_params.h"
#include "dsp/params/effects/effects_chain_params.h"
#include "dsp/params/voice_mixer_params.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/string_literal.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Parameters of the analog-style snare ("snare b"): four main controls (the repitch amount in its
    own group is the fifth), eleven calibration parameters in the groups noise, pulse, pitch mod
    and tone, the snare effect chain and the mixer strip, registered in the host's order. */
class SnareBParams : public chowdsp::ParamHolder
{
public:
    static constexpr chowdsp::StringLiteral name { "snare b" };

    explicit SnareBParams (chowdsp::ParamHolder* parent);
    ~SnareBParams();

    chowdsp::OptionalPointer<vamba::TimeMsParameter> noise_decay;
    chowdsp::OptionalPointer<vamba::GainParameter> noise_level;
    chowdsp::OptionalPointer<vamba::FreqParameter> snare_freq;
    chowdsp::OptionalPointer<vamba::PercentParameter> snare_decay;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> noise_cutoff;
    chowdsp::OptionalPointer<vamba::PercentParameter> noise_sizzle;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> noise_attack;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> noise_low_cut;
    /** Read by the snare trigger at the start of every block, in milliseconds. */
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> pulse_width;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> pulse_attack;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> pulse_decay;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> pitchmod_decay;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> pitchmod_scale;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> tone_damp;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> tone_low_cut;

    /** The snare's effect chain, in processing order. */
    SnareClapEffectsParams effects;

    RepitchedVoiceParams<RepitchMode::Exponential> repitch;

    VoiceMixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (SnareBParams)
};
} // namespace vamba::dsp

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
/** Parameters of the modal snare ("snare a"): four main controls (the repitch amount in its own
    group is the fifth), twelve calibration parameters in the groups noise, low modes and high
    modes, the snare effect chain and the mixer strip, registered in the host's order. */
class SnareAParams : public chowdsp::ParamHolder
{
public:
    static constexpr chowdsp::StringLiteral name { "snare a" };

    explicit SnareAParams (chowdsp::ParamHolder* parent);
    ~SnareAParams();

    chowdsp::OptionalPointer<vamba::TimeMsParameter> noise_decay;
    chowdsp::OptionalPointer<vamba::GainParameter> noise_level;
    chowdsp::OptionalPointer<vamba::PercentParameter> snare_size;
    chowdsp::OptionalPointer<vamba::TimeMsParameter> snare_decay01;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> noise_cutoff;
    chowdsp::OptionalPointer<vamba::PercentParameter> noise_sizzle;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> noise_attack;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> noise_q;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> modes01_range;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> modes01_m1mult;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> modes01_pitch;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> modes01_pitchspeed;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> exmodes_f0;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> exmodes_f1;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> exmodes_decay;
    chowdsp::OptionalPointer<vamba::TweakGainParameter> exmodes_level;

    /** The snare's effect chain, in processing order. */
    SnareClapEffectsParams effects;

    RepitchedVoiceParams<RepitchMode::Exponential> repitch;

    VoiceMixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (SnareAParams)
};
} // namespace vamba::dsp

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
/** Parameters of the ride: its synthesis and calibration controls, the bell-level range its voice
    maps "ride_ring" through, its effect chain, its repitch group and its mixer strip, registered in
    the host's order. The repitch group sits fourth, right after "ride_cutoff"; "ride_attack" comes
    after the bell controls. Several display names differ from their identifiers ("ride_decay" is
    "ride length", "ride_ring" is "ride bell"); states store identifiers. */
class RideParams : public chowdsp::ParamHolder
{
public:
    /** The voice's name, also the start of every identifier ("ride_") and display name. */
    static constexpr chowdsp::StringLiteral name { "ride" };

    explicit RideParams (chowdsp::ParamHolder* parent);
    ~RideParams();

    /** "ride_ring" (0..1) to the bell level in decibels: 0 is -100 dB, the middle -36 dB, 1 is -24 dB. */
    const juce::NormalisableRange<float> ring_level_range;

    chowdsp::OptionalPointer<vamba::TimeMsParameter> decay;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> ring;
    chowdsp::OptionalPointer<vamba::FreqParameter> cutoff;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> noise_cutoff;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> attack;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> noise_q;
    chowdsp::OptionalPointer<vamba::TweakGainParameter> noise_level;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> ring_osc;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> ring_cutoff;

    /** The voice's effect chain, in processing order. */
    CymbalEffectsParams effects;

    /** The repitch amount, the first control the humaniser varies. */
    RepitchedVoiceParams<RepitchMode::Exponential> repitch;

    VoiceMixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (RideParams)
};
} // namespace vamba::dsp

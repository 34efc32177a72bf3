#pragma once

#include "dsp/params/effects/effects_chain_params.h"
#include "dsp/params/voice_mixer_params.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/string_literal.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Parameters of the two-oscillator cowbell: its main knobs, the oscillators' pitches and levels,
    the band-pass quality, its effect chain and its mixer strip, registered in the host's order
    (oscillator pitches before their levels, the ring modulator's delay before its low cut, the
    saturation before the cymbal equaliser). */
class CowbellParams : public chowdsp::ParamHolder
{
public:
    /** The voice's name, also the start of every identifier ("cowbell_") and display name. */
    static constexpr chowdsp::StringLiteral name { "cowbell" };

    explicit CowbellParams (chowdsp::ParamHolder* parent);
    ~CowbellParams();

    chowdsp::OptionalPointer<vamba::PercentParameter> snappy;
    /** Bipolar: the middle leaves the oscillators where calibrated. */
    chowdsp::OptionalPointer<vamba::PercentParameter> pitch;
    chowdsp::OptionalPointer<vamba::FreqParameter> cutoff;
    /** Shown as "cowbell osc 1" and "cowbell osc 2". */
    chowdsp::OptionalPointer<vamba::GainParameter> gainOsc1;
    chowdsp::OptionalPointer<vamba::GainParameter> gainOsc2;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> pitchOsc1;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> pitchOsc2;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> bpfQ;

    /** The voice's effect chain, in processing order. */
    CymbalEffectsParams effects;

    VoiceMixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (CowbellParams)
};
} // namespace vamba::dsp

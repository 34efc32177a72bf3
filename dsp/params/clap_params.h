#pragma once

#include <array>

#include "dsp/params/effects/effects_chain_params.h"
#include "dsp/params/voice_mixer_params.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/string_literal.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Parameters of the clap: five main controls (resonator pitch, hands, spread, early and late
    decay), eight calibration parameters in the groups resonator, hands and envelope, the clap
    effect chain and the mixer strip, registered in the host's order. */
class ClapParams : public chowdsp::ParamHolder
{
public:
    static constexpr chowdsp::StringLiteral name { "clap" };

    /** Timing factors of the four hands as the clap's envelope generator spaces them; the hand
        offset parameters start from these. */
    static constexpr std::array<float, 4> handOffsets { 1.1f, 1.2f, 0.985f, 1.05f };

    explicit ClapParams (chowdsp::ParamHolder* parent);
    ~ClapParams();

    chowdsp::OptionalPointer<vamba::FreqParameter> resfreq;
    /** Number of hands, 2..8; shown and used rounded to a whole number. */
    chowdsp::OptionalPointer<vamba::FloatParameterBase> numHands;
    chowdsp::OptionalPointer<vamba::TimeMsParameter> spread;
    chowdsp::OptionalPointer<vamba::TimeMsParameter> early_decay;
    chowdsp::OptionalPointer<vamba::TimeMsParameter> late_decay;
    std::array<chowdsp::OptionalPointer<vamba::FloatParameterBase>, 4> hands_off;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> env_early_att;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> env_late_att;
    /** Resonator feedback resistance in ohms. */
    chowdsp::OptionalPointer<vamba::FloatParameterBase> resonatorRfb;
    chowdsp::OptionalPointer<vamba::PercentParameter> res_rmult;

    /** The clap's effect chain, in processing order. */
    SnareClapEffectsParams effects;

    VoiceMixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (ClapParams)
};
} // namespace vamba::dsp

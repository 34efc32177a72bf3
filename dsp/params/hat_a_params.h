#pragma once

#include "dsp/params/hat_mode.h"
#include "dsp/params/effects/effects_chain_params.h"
#include "dsp/params/voice_mixer_params.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Parameters of the six-square hat ("hat a"): its synthesis controls, its effect chain and its
    mixer strip, registered in the host's order. Only the closed instance is built. */
template <HatMode mode>
class HatAParams : public chowdsp::ParamHolder
{
public:
    explicit HatAParams (chowdsp::ParamHolder* parent);
    ~HatAParams();

    chowdsp::OptionalPointer<vamba::FreqParameter> brightness;
    chowdsp::OptionalPointer<vamba::FreqParameter> lo_cut;
    chowdsp::OptionalPointer<vamba::PercentParameter> tone;
    chowdsp::OptionalPointer<vamba::PercentParameter> pitch;
    chowdsp::OptionalPointer<vamba::TimeMsParameter> decay;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> pulse_width;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> pulse_attack;
    /** Resonator feedback resistance in ohms. */
    chowdsp::OptionalPointer<vamba::FloatParameterBase> res_rfb;
    /** Resonator scale factor. */
    chowdsp::OptionalPointer<vamba::FloatParameterBase> res_rmult;

    /** The voice's effect chain, in processing order. */
    HatEffectsParams effects;

    VoiceMixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (HatAParams)
};

extern template class HatAParams<HatMode::Closed>;
} // namespace vamba::dsp

#pragma once

#include <array>

#include "dsp/params/hat_mode.h"
#include "dsp/params/effects/effects_chain_params.h"
#include "dsp/params/voice_mixer_params.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Parameters of the metal-oscillator hats: the closed "hat b" (HatMode::Closed) and the open hat
    "hat op" (HatMode::Open). Both build the same members; the closed hat leaves attack, balance
    noise and balance cutoff unregistered (its voice does not use them), so they are no host
    parameters and the set itself deletes them. */
template <HatMode mode>
class HatBParams : public chowdsp::ParamHolder
{
public:
    explicit HatBParams (chowdsp::ParamHolder* parent);
    ~HatBParams();

    /** The open hat maps its attack (0..1) through this to an attack time in milliseconds. */
    const juce::NormalisableRange<float> attack_range;

    chowdsp::OptionalPointer<vamba::FreqParameter> brightness;
    chowdsp::OptionalPointer<vamba::FreqParameter> lo_cut;
    chowdsp::OptionalPointer<vamba::PercentParameter> attack;
    chowdsp::OptionalPointer<vamba::PercentParameter> fm_depth;
    chowdsp::OptionalPointer<vamba::PercentParameter> pitch;
    chowdsp::OptionalPointer<vamba::TimeMsParameter> decay;
    std::array<chowdsp::OptionalPointer<vamba::TweakFreqParameter>, 4> metal_osc;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> pulse_width;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> pulse_attack;
    /** Resonator feedback resistance in ohms. */
    chowdsp::OptionalPointer<vamba::FloatParameterBase> res_rfb;
    /** Resonator scale factor. */
    chowdsp::OptionalPointer<vamba::FloatParameterBase> res_rmult;
    chowdsp::OptionalPointer<vamba::PercentParameter> bal_extra_noise;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> bal_cutoff;

    /** The voice's effect chain, in processing order. */
    HatEffectsParams effects;

    VoiceMixerParams mixer;

    JUCE_DECLARE_NON_COPYABLE (HatBParams)
};

extern template class HatBParams<HatMode::Closed>;
extern template class HatBParams<HatMode::Open>;
} // namespace vamba::dsp

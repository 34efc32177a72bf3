/*
 * Declares the seven parameters of the subharmonic generator as owned optional pointers. The
 * templated constructor builds each one from the identifier prefix plus a suffix and the name
 * prefix plus a suffix, and add_to hands them to a parameter holder. Members are declared,
 * initialised and registered in one order (amount, depth, the three filters, attack, release), so
 * construction order and host order stay aligned while all three lists match.
 */
#pragma once

#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Controls of the octave-down generator that opens the kick chain. `amount` is the knob on the
    effects page; the other six (the tracking filters around the divider and its envelope) are its
    calibration controls. Registered in member order. */
struct SubharmonicsParams
{
    // The defaults arrive as depth before amount, although amount is built first; a caller passes,
    // for example, 0.7 for depth and then 0.45 for amount. Frequencies are in hertz and the
    // envelope times in milliseconds.
    template <size_t P, size_t Q>
    SubharmonicsParams (const chowdsp::StringLiteral<P>& id_prefix,
                        const chowdsp::StringLiteral<Q>& name_prefix,
                        float depth_default,
                        float amount_default,
                        float in_hpf_default_hz,
                        float in_lpf_default_hz,
                        float out_lpf_default_hz,
                        float attack_default_ms,
                        float release_default_ms)
        : amount (effect_params::make_id (id_prefix, "amount"), effect_params::make_name (name_prefix, " subharmonics"), amount_default, false),
          depth (effect_params::make_id (id_prefix, "depth"), effect_params::make_name (name_prefix, " subharmonics depth"), depth_default, false),
          in_hpf (effect_params::make_id (id_prefix, "inhpf"),
                  effect_params::make_name (name_prefix, " subharmonics in hpf"),
                  effect_params::centred_range (5.0f, 50.0f, 22.5f),
                  in_hpf_default_hz),
          in_lpf (effect_params::make_id (id_prefix, "inlpf"),
                  effect_params::make_name (name_prefix, " subharmonics in lpf"),
                  low_pass_range(),
                  in_lpf_default_hz),
          out_lpf (effect_params::make_id (id_prefix, "outlpf"),
                   effect_params::make_name (name_prefix, " subharmonics out lpf"),
                   low_pass_range(),
                   out_lpf_default_hz),
          attack (effect_params::make_id (id_prefix, "attack"),
                  effect_params::make_name (name_prefix, " subharmonics attack"),
                  effect_params::centred_range (0.01f, 5.0f, 1.0f),
                  attack_default_ms),
          release (effect_params::make_id (id_prefix, "release"),
                   effect_params::make_name (name_prefix, " subharmonics release"),
                   effect_params::centred_range (0.1f, 50.0f, 10.0f),
                   release_default_ms)
    {
    }

    // Defined as defaulted in the source file.
    ~SubharmonicsParams();

    /** Appends the parameters to `group`, consecutively and in registration order. */
    void add_to (chowdsp::ParamHolder& group) { group.add (amount, depth, in_hpf, in_lpf, out_lpf, attack, release); }

    chowdsp::OptionalPointer<vamba::PercentParameter> amount;
    chowdsp::OptionalPointer<vamba::PercentParameter> depth;
    // Input high-pass, on a 5 to 50 Hz range with 22.5 as the third argument to centred_range.
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> in_hpf;
    // Input low-pass; it takes its range from low_pass_range, as out_lpf does.
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> in_lpf;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> out_lpf;
    // Envelope attack spans 0.01 to 5 ms (third centred_range argument 1); the release below spans
    // 0.1 to 50 ms with 10.
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> attack;
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> release;

private:
    // Builds a new 20 to 500 Hz range on each call, so in_lpf and out_lpf get equal but separate
    // ranges; editing it changes both filters.
    static juce::NormalisableRange<float> low_pass_range() { return effect_params::centred_range (20.0f, 500.0f, 100.0f); }
};
} // namespace vamba::dsp

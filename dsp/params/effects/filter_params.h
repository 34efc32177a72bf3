#pragma once

#include "dsp/params/effects/effect_params_common.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/param_utils.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** Controls of the two-stage filter that closes every voice chain and heads the master chain.
    Both cut-offs start fully open. The parameters are registered in the order hi-cut, lo-cut,
    resonance; `centre_freq_hz` and `q_range` are no parameters. */
struct FilterParams
{
    static constexpr float maxFreqHz = 20000.0f;
    static constexpr float minFreqHz = 20.0f;

    /** The master filter sweeps mostly through the lows, so the middle of its travel sits at 1 kHz
        and it shows the main frequency text; a voice filter centres on 4 kHz with the calibration text.
        A voice cut-off reads a typed "k" as kilohertz; the master cut-offs read the leading number
        as plain hertz ("2 kHz" is 2 Hz, held at 20 Hz by the range), as stored sessions expect. */
    template <size_t P, size_t Q>
    FilterParams (const chowdsp::StringLiteral<P>& id_prefix, const chowdsp::StringLiteral<Q>& name_prefix, bool isMaster)
        : centre_freq_hz (isMaster ? 1000.0f : 4000.0f),
          lpf_freq_hz (effect_params::make_id (id_prefix, "lpf_freq_hz"),
                       isMaster ? effect_params::make_name (name_prefix, " filter lpf cutoff")
                                : effect_params::make_name (name_prefix, " filter hi-cut"),
                       cutoff_range (centre_freq_hz),
                       maxFreqHz,
                       cutoff_to_text (isMaster),
                       text_to_cutoff (isMaster)),
          hpf_freq_hz (effect_params::make_id (id_prefix, "hpf_freq_hz"),
                       isMaster ? effect_params::make_name (name_prefix, " filter hpf cutoff")
                                : effect_params::make_name (name_prefix, " filter lo-cut"),
                       cutoff_range (centre_freq_hz),
                       minFreqHz,
                       cutoff_to_text (isMaster),
                       text_to_cutoff (isMaster)),
          resonance (effect_params::make_id (id_prefix, "resonance"), effect_params::make_name (name_prefix, " filter resonance"), 0.5f, false),
          q_range (resonance_to_q_range())
    {
    }

    ~FilterParams();

    /** Appends the parameters to `group`, consecutively and in registration order. */
    void add_to (chowdsp::ParamHolder& group) { group.add (lpf_freq_hz, hpf_freq_hz, resonance); }

    float centre_freq_hz;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> lpf_freq_hz;
    chowdsp::OptionalPointer<vamba::FloatParameterBase> hpf_freq_hz;
    chowdsp::OptionalPointer<vamba::PercentParameter> resonance;

    /** The filter maps the resonance (0 to 1) through this range to its Q: 0.5 at the bottom, a
        flat Butterworth 1/sqrt 2 in the middle (the default), 2.5 at the top. */
    juce::NormalisableRange<float> q_range;

private:
    static juce::NormalisableRange<float> cutoff_range (float centre_hz);
    static juce::NormalisableRange<float> resonance_to_q_range();
    static juce::String (*cutoff_to_text (bool isMaster)) (float);
    static float (*text_to_cutoff (bool isMaster)) (const juce::String&);
};
} // namespace vamba::dsp

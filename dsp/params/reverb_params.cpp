/*
 * Builds the "Reverb" group of ten controls. It also supplies the pre-delay rhythm parameter's
 * text conversion. A rhythm value maps to a table entry through `predelay_rhythm_index`, and typed
 * labels map back so that truncation returns the same entry.
 */
#include "dsp/params/reverb_params.h"

#include <cmath>

#include "dsp/params/effects/effect_params_common.h"

namespace vamba::dsp
{
namespace
{
    using effect_params::linear_range;

    // Every reverb identifier carries the shared effect version hint.
    juce::ParameterID reverbId (const char* text) { return { text, effect_params::version_hint }; }

    // A continuous range (no step) with the given skew, not symmetric about its centre.
    juce::NormalisableRange<float> skewed_range (float start, float end, float skew)
    {
        return { start, end, 0.0f, skew, false };
    }

    // For example, 4.0 gives index trunc(5) = 5, which is "1/8".
    juce::String rhythm_to_text (float value)
    {
        const auto index = ReverbParams::predelay_rhythm_index (value);
        // A value past the table shows no text instead of reading beyond the array.
        if (index >= ReverbParams::predelay_rhythms.size())
            return {};
        const auto label = ReverbParams::predelay_rhythms[index].label;
        return juce::String::fromUTF8 (label.data(), static_cast<int> (label.size()));
    }

    /** A typed label (any case, spaces around it ignored) selects its entry: the value whose
        text is that label. A text that names no rhythm reads as 0 ("1/16 T"). */
    float text_to_rhythm (const juce::String& text)
    {
        // Surrounding spaces are dropped before comparing.
        const auto typed = text.trim();
        for (size_t i = 0; i < ReverbParams::predelay_rhythms.size(); ++i)
        {
            const auto label = ReverbParams::predelay_rhythms[i].label;
            if (typed.equalsIgnoreCase (juce::String::fromUTF8 (label.data(), static_cast<int> (label.size()))))
                return static_cast<float> (i) - 1.0f;
        }
        return 0.0f;
    }

    // Rhythm values run from -1 so that the default 4 lands on "1/8".
    constexpr float rhythm_min = -1.0f;
    // The top value, 5, gives trunc(6) = 6, the last entry ("1/8 D"), so no value in the range
    // reaches past the table.
    constexpr float rhythm_max = 5.0f;
    constexpr float rhythm_default = 4.0f;
} // namespace

// The parameter's display and parsing go through these two functions.
const ReverbParams::PreDelayRhythmText ReverbParams::preDelayRhythm { &rhythm_to_text, &text_to_rhythm };

// For example, -1 gives trunc(0) = 0, and so does -0.5 (trunc(0.5)). A value of 2.7 gives
// trunc(3.7) = 3, which is "1/16 D".
size_t ReverbParams::predelay_rhythm_index (float value) noexcept
{
    const auto shifted = std::trunc (value + 1.0f);
    // NaN fails every comparison, so it lands here as entry 0.
    if (! (shifted > 0.0f)) // negative, or not a number
        return 0;
    // Anything past the table maps to one past its end (no label), never to a wrapped index.
    return shifted < static_cast<float> (predelay_rhythms.size()) ? static_cast<size_t> (shifted) : predelay_rhythms.size();
}

// The level parameter's final argument, -60, is its silence floor.
ReverbParams::ReverbParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, "Reverb"),
      decay (reverbId ("reverb_send_decay"), "reverb send decay", skewed_range (300.0f, 5000.0f, 0.68160468f), 1500.0f),
      size (reverbId ("reverb_send_size"), "reverb send size", 0.3f, false),
      mod_amount (reverbId ("reverb_mod_amount"), "reverb send mod", 0.5f, false),
      damp_amount (reverbId ("reverb_damp_amount"), "reverb send damp", 0.25f, false),
      trans_freq (reverbId ("reverb_trans_freq"), "reverb send crossover", skewed_range (400.0f, 4000.0f, 0.4802008f), 2000.1f),
      predelay (reverbId ("reverb_send_predelay"), "reverb send predelay time", linear_range (0.0f, 330.0f), 0.0f),
      predelay_rhythm (reverbId ("reverb_send_predelay_rhythm"),
                       "reverb send predelay rhythm",
                       linear_range (rhythm_min, rhythm_max),
                       rhythm_default,
                       preDelayRhythm.value_to_text,
                       preDelayRhythm.text_to_value),
      predelay_sync (reverbId ("reverb_send_predelay_sync"), "reverb send predelay sync", false),
      damp_width (reverbId ("reverb_damp_width"), "reverb send width", 1.0f, false),
      level (reverbId ("reverb_level"), "reverb send level", linear_range (-60.0f, 0.0f), -18.0f, -60.0f)
{
    // This order is the host order of the ten controls.
    add (decay, size, mod_amount, damp_amount, trans_freq, predelay, predelay_rhythm, predelay_sync, damp_width, level);
}

ReverbParams::~ReverbParams() = default;
} // namespace vamba::dsp

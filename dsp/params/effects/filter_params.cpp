#include "dsp/params/effects/filter_params.h"

#include <cmath>

namespace vamba::dsp
{
FilterParams::~FilterParams() = default;

juce::NormalisableRange<float> FilterParams::cutoff_range (float centre_hz)
{
    return effect_params::centred_range (minFreqHz, maxFreqHz, centre_hz);
}

juce::NormalisableRange<float> FilterParams::resonance_to_q_range()
{
    return effect_params::centred_range (0.5f, 2.5f, std::sqrt (0.5f));
}

juce::String (*FilterParams::cutoff_to_text (bool isMaster)) (float)
{
    return isMaster ? &vamba::freq_to_string : &vamba::tweak_freq_to_string;
}

float (*FilterParams::text_to_cutoff (bool)) (const juce::String&)
{
    // Both filters read "k", "kHz" and "khz" as thousands of hertz, so "20.0 kHz" reads back as 20000.
    return &chowdsp::ParamUtils::stringToFreqVal;
}
} // namespace vamba::dsp

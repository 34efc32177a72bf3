#pragma once

#include <juce_core/juce_core.h>

namespace vamba
{
class FloatParameterBase;
}

/** Text conversions and the value mapping of the few voice parameters that do not use the ones of
    their unit class: resonator resistances in ohms, counts (hands, harmonics) and the tom pitch.
    The text functions are pure and may run on any thread. */
namespace vamba::dsp
{
/** Ohms with a metric prefix, then "Ω" directly: (53800, 1) -> "53.8 kΩ", (80000, 0) -> "80 kΩ".
    With 0 decimals the scaled number is truncated toward zero. */
juce::String resistance_to_string (float ohms, int numDecimalPlaces);

/** Always whole: "80 kΩ", "999 kΩ" for 999999, "1 MΩ". */
juce::String resistance_whole_to_string (float ohms);

/** One decimal up to and including 99 kΩ (and for a value that is not a number), whole above:
    "53.8 kΩ", "99.0 kΩ", "99 kΩ" for 99500. */
juce::String resistance_fine_to_99k_to_string (float ohms);

/** Whole up to 999 Ω, one decimal above 999 up to and including 9.9 kΩ, whole above:
    "999 Ω", "999.5 Ω", "9.9 kΩ", "9 kΩ" for 9950. */
juce::String resistance_fine_1k_to_9k9_to_string (float ohms);

/** A typed resistance: the leading number times the first metric prefix letter in the rest
    ("53.8 kΩ" -> 53800, "5 mΩ" -> 0.005). */
float resistance_from_string (const juce::String& text);

/** A count as a plain integer, halfway values going to the even neighbour: 5.5 -> "6", 4.5 -> "4". */
juce::String count_to_string (float value);

/** A count of things that play whole, as the voice uses it: the value cut toward zero, so 6.6
    harmonics show "6", the number of modes that sound. */
juce::String truncated_count_to_string (float value);

/** A typed count: the leading whole number after blanks and one optional sign ("7.9" -> 7,
    " 7 hands" -> 7, "abc" -> 0), saturated at the limits of int instead of overflowing.
    The parameter's range limits the result afterwards. */
float count_from_string (const juce::String& text);

/** Tom frequency for a pitch position x: lo + x (hi - lo) in double precision, lo and hi being the
    current (modulated) values of the tom's pitch-low and pitch-high parameters. Neither x nor the
    order of lo and hi is limited. Lock-free and allocation-free: the editor and the DSP may call it.
    A tom set installs it in its pitch parameter's `to_frequency`, capturing only the set:
        pitch->to_frequency = [this] (double x) { return tom_pitch_to_frequency (*pitchLow, *pitchHigh, x); }; */
double tom_pitch_to_frequency (const FloatParameterBase& low, const FloatParameterBase& high, double x) noexcept;
} // namespace vamba::dsp

#pragma once

#include <algorithm>

#include <juce_core/juce_core.h>

namespace vamba::gui
{
/** The values a master-filter thumb may reach, so the two thumbs never cross. The low-pass cutoff
    starts at the high-pass cutoff (and a tenth of a hertz above its own range's start at least);
    the high-pass cutoff ends at the low-pass cutoff (and a tenth below its own range's end at
    most). Interval and skew stay the parameter's; no symmetric skew, no mapping functions. Each
    reach keeps at least its last (or first) tenth of a hertz, so a high-pass at the very top or a
    low-pass at the very bottom (automation puts them there) never makes it empty. */
inline juce::NormalisableRange<double> low_pass_reach (const juce::NormalisableRange<float>& low_pass, float high_pass_hz)
{
    const auto start = std::min (std::max (low_pass.start + 0.1f, high_pass_hz), low_pass.end - 0.1f);
    return { (double) start, (double) low_pass.end, (double) low_pass.interval, (double) low_pass.skew, false };
}

inline juce::NormalisableRange<double> high_pass_reach (const juce::NormalisableRange<float>& high_pass, float low_pass_hz)
{
    const auto end = std::max (std::min (high_pass.end - 0.1f, low_pass_hz), high_pass.start + 0.1f);
    return { (double) high_pass.start, (double) end, (double) high_pass.interval, (double) high_pass.skew, false };
}
} // namespace vamba::gui

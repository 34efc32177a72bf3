/*
 * Checks the span each master-filter thumb may travel, given the other thumb's cutoff, on a 20 Hz
 * to 20 kHz range. The low-pass reach runs from the high-pass cutoff up to the top. The high-pass
 * reach runs from the bottom up to the low-pass cutoff. At the extremes each span keeps a 0.1 Hz
 * width.
 */
#include <gtest/gtest.h>

#include "gui/sections/master/cutoff_reach.h"

namespace vamba::test
{
namespace cutoff_reach_cases
{
    // Both master-filter cutoffs span 20 Hz to 20 kHz.
    const juce::NormalisableRange<float> cutoff_range { 20.0f, 20000.0f };

    struct Reach_Case
    {
        const char* name;
        // The opposite thumb's cutoff, passed to the reach function.
        float other_hz;
        double start, end;
    };
} // namespace cutoff_reach_cases

using namespace cutoff_reach_cases;

TEST (CutoffReach, TheLowPassReachStartsAtTheHighPassAndIsNeverEmpty)
{
    // With the high-pass at 20000 the span would be empty, so the expected start drops to 19999.9.
    const Reach_Case cases[] = {
        { "high-pass at its bottom", 20.0f, 20.1, 20000.0 },
        { "high-pass in the middle", 1000.0f, 1000.0, 20000.0 },
        { "high-pass a tenth below the top", 19999.9f, 19999.9, 20000.0 },
        { "high-pass at the very top", 20000.0f, 19999.9, 20000.0 },
    };
    for (const auto& [name, high_pass_hz, start, end] : cases)
    {
        const auto reach = gui::low_pass_reach (cutoff_range, high_pass_hz);
        // A start derived from a float input near 20 kHz carries float rounding, so it is compared
        // with a tolerance.
        EXPECT_NEAR (reach.start, start, 0.002) << name;
        // The end is the range's fixed top, so it must match exactly.
        EXPECT_DOUBLE_EQ (reach.end, end) << name;
        EXPECT_LT (reach.start, reach.end) << name;
    }
}

TEST (CutoffReach, TheHighPassReachEndsAtTheLowPassAndIsNeverEmpty)
{
    // With the low-pass at 20 the span would be empty, so the expected end rises to 20.1.
    const Reach_Case cases[] = {
        { "low-pass at its top", 20000.0f, 20.0, 19999.9 },
        { "low-pass in the middle", 1000.0f, 20.0, 1000.0 },
        { "low-pass a tenth above the bottom", 20.1f, 20.0, 20.1 },
        { "low-pass at the very bottom", 20.0f, 20.0, 20.1 },
    };
    for (const auto& [name, low_pass_hz, start, end] : cases)
    {
        const auto reach = gui::high_pass_reach (cutoff_range, low_pass_hz);
        EXPECT_DOUBLE_EQ (reach.start, start) << name;
        EXPECT_NEAR (reach.end, end, 0.002) << name;
        EXPECT_LT (reach.start, reach.end) << name;
    }
}
} // namespace vamba::test

#include "dsp/kit/buffers/round_up_to_four.h"

#include <gtest/gtest.h>

namespace round_up_to_four_test
{
struct RoundCase
{
    int numSamples;
    size_t rounded;
};

// The next multiple of four at or above the count; nothing below zero.
constexpr RoundCase roundCases[] = { { -5, 0 }, { 0, 0 }, { 1, 4 }, { 3, 4 }, { 4, 4 }, { 5, 8 }, { 511, 512 }, { 512, 512 }, { 513, 516 } };

TEST (RoundUpToFour, RoundsACountUpToWholeGroupsOfFour)
{
    for (auto [numSamples, rounded] : roundCases)
        EXPECT_EQ (vamba::dsp::round_up_to_four (numSamples), rounded) << numSamples;
}

static_assert (vamba::dsp::round_up_to_four (6) == 8, "usable in constant expressions");
} // namespace round_up_to_four_test

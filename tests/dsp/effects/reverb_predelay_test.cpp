/*
 * Checks how the pre-delay line clamps and interpolates its delay. Every test builds an input and
 * sends it through `delayed`, which feeds the same signal to both channels of a fresh line in
 * blocks of 480 samples. The test then compares the output with x[n - d]. Requests under one
 * sample are expected to read as one sample, and requests past 65532 as 65532.
 */
#include <gtest/gtest.h>

#include "dsp/effects/reverb_predelay.h"

#include <memory>
#include <vector>

namespace reverb_predelay_test
{
using vamba::dsp::ReverbPreDelay;

/** Runs `input` (both channels alike) through a fresh line in blocks of 480 at a fixed delay. */
std::vector<float> delayed (const std::vector<float>& input, float delay)
{
    auto line = std::make_unique<ReverbPreDelay>();
    // The line is cleared before the first block so its history reads as silence;
    // ShortestDelayIsOneSample depends on out[0] being exactly 0.
    line->clear();
    auto left = input, right = input;
    for (size_t start = 0; start < input.size(); start += 480)
    {
        // The last block may be short: 2000 samples go through as four blocks of 480 and one of
        // 80.
        const auto n = (int) std::min<size_t> (480, input.size() - start);
        line->process (left.data() + start, right.data() + start, n, delay);
    }
    // Both channels get identical input, so any difference between them means the line treats the
    // channels unequally.
    EXPECT_EQ (left, right);
    return left;
}

TEST (ReverbPreDelay, ShortestDelayIsOneSample)
{
    // 0, 0.5 and -3 all lie below one sample, and each is expected to clamp to exactly 1, which
    // puts the impulse at out[1].
    for (const auto requested : { 0.0f, 0.5f, -3.0f, 1.0f })
    {
        std::vector<float> impulse (16, 0.0f);
        impulse[0] = 1.0f;
        const auto out = delayed (impulse, requested);
        EXPECT_EQ (out[0], 0.0f) << requested;
        EXPECT_EQ (out[1], 1.0f) << requested;
    }
}

TEST (ReverbPreDelay, FractionalDelaysFollowARampExactly)
{
    // A cubic read reproduces any straight line: y[n] = x[n - d].
    std::vector<float> ramp (2000);
    for (size_t n = 0; n < ramp.size(); ++n)
        ramp[n] = 0.01f * (float) n;

    for (const auto delay : { 1.0f, 2.5f, 10.25f, 333.75f })
    {
        const auto out = delayed (ramp, delay);
        // Starting at 400 keeps n - d at 66 or more even for 333.75, so the cubic window stays on
        // the ramp and never reaches the zeros before it.
        for (size_t n = 400; n < ramp.size(); n += 97)
            EXPECT_NEAR (out[n], 0.01f * ((float) n - delay), 1e-4f) << delay << " at " << n;
    }
}

TEST (ReverbPreDelay, LongestDelayReadsOnlyTheLinesHistory)
{
    // Past 65532 samples the window's oldest sample would already be overwritten by new input.
    constexpr size_t length = 140000;
    std::vector<float> ramp (length);
    for (size_t n = 0; n < length; ++n)
        ramp[n] = 0.001f * (float) n;

    struct Case
    {
        float requested, expected;
    };
    // The first two requests pass through unchanged; 65535 and 72000 are expected to clamp to
    // 65532.
    for (const auto [requested, expected] : { Case { 65531.5f, 65531.5f }, Case { 65532.0f, 65532.0f }, Case { 65535.0f, 65532.0f }, Case { 72000.0f, 65532.0f } })
    {
        const auto out = delayed (ramp, requested);
        // From 70000 on, n - 65532 is at least 4468, so every read lands on written ramp; 2e-3
        // allows for float rounding at ramp values near 140.
        for (size_t n = 70000; n < length; n += 1013)
            EXPECT_NEAR (out[n], 0.001f * ((float) n - expected), 2e-3f) << requested << " at " << n;
    }
}
} // namespace reverb_predelay_test

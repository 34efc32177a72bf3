/*
 * Checks when chowdsp::SmoothedBufferValue exposes its ramp pointer. The ramp must appear only
 * after a process call that both glides and was given a buffer, and a reset must clear it.
 */
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "testing/test_signals.h"

#include <gtest/gtest.h>

#include <vector>

namespace smoothed_buffer_ramp_test
{
using vamba::test::sampleRate;
constexpr int blockSize = 64;

/** A block's ramp is its buffer while the value glides, and null otherwise. */
struct RampCase
{
    const char* name;
    float target;
    bool lendBuffer;
    bool expectRamp;
};

constexpr RampCase rampCases[] = {
    { "gliding into a lent buffer", 2.0f, true, true },
    { "gliding without a buffer", 2.0f, false, false },
    { "settled", 1.0f, true, false },
};

TEST (SmoothedBufferValue, GivesItsRampOnlyWhileItGlidesIntoABuffer)
{
    for (const auto& c : rampCases)
    {
        chowdsp::SmoothedBufferValue<float> smoother;
        smoother.prepare (sampleRate, blockSize, false);
        // Starting from 1, a target of 1 is the settled case and a target of 2 starts a glide.
        smoother.reset (1.0f);

        std::vector<float> buffer (blockSize);
        // Passing nullptr gives the smoother no buffer for this block, so even the glide from 1 to
        // 2 must expose no ramp.
        smoother.process (c.target, blockSize, c.lendBuffer ? buffer.data() : nullptr);
        EXPECT_EQ (smoother.getRamp(), c.expectRamp ? buffer.data() : nullptr) << c.name;
    }
}

TEST (SmoothedBufferValue, AResetDropsTheRamp)
{
    chowdsp::SmoothedBufferValue<float> smoother;
    smoother.prepare (sampleRate, blockSize);
    smoother.reset (1.0f);
    smoother.process (2.0f, blockSize);
    ASSERT_NE (smoother.getRamp(), nullptr);

    // The previous block did expose a ramp, so a null result here shows that reset itself clears
    // it.
    smoother.reset (3.0f);
    EXPECT_EQ (smoother.getRamp(), nullptr);
}
} // namespace smoothed_buffer_ramp_test

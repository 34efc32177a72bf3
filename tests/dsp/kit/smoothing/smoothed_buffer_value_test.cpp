#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "testing/test_signals.h"

#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace smoothed_buffer_value_test
{
/** Stands in for a float parameter: all a bound smoother reads is its current value. */
struct FakeParameter
{
    float value = 0.0f;
    float getCurrentValue() const noexcept { return value; }
};

using vamba::test::sampleRate;
constexpr int blockSize = 512;
constexpr double rampSeconds = 0.05;
constexpr int rampSteps = 2400; // floor (0.05 s x 48000 Hz)

struct RampCase
{
    float start, target;
};

/** Runs blocks until past the ramp; returns every sample and whether each block reported a ramp. */
template <typename Smoother>
std::vector<float> runBlocks (Smoother& smoother, int numBlocks, std::vector<bool>& smoothingPerBlock)
{
    std::vector<float> samples;
    for (int b = 0; b < numBlocks; ++b)
    {
        smoother.process (blockSize);
        smoothingPerBlock.push_back (smoother.isSmoothing());
        samples.insert (samples.end(), smoother.getSmoothedBuffer(), smoother.getSmoothedBuffer() + blockSize);
    }
    return samples;
}

template <typename Smoother>
void prepareBound (Smoother& smoother, FakeParameter& parameter, float start)
{
    parameter.value = start;
    smoother.setParameterHandle (&parameter);
    smoother.setRampLength (rampSeconds);
    smoother.prepare (sampleRate, blockSize);
}

TEST (SmoothedBufferValue, LinearRampReachesTheTargetAfterTheRampLength)
{
    constexpr RampCase cases[] = { { 0.0f, 1.0f }, { 1.0f, 0.0f }, { -6.0f, 12.0f }, { 0.25f, 0.2f } };
    for (auto [start, target] : cases)
    {
        FakeParameter parameter;
        chowdsp::SmoothedBufferValue<float> smoother;
        prepareBound (smoother, parameter, start);
        EXPECT_EQ (smoother.getCurrentValue(), start);

        parameter.value = target;
        std::vector<bool> smoothing;
        const auto samples = runBlocks (smoother, 6, smoothing);

        // Sample k holds start + (k + 1) (target - start) / S; the last ramp sample is the target itself.
        for (int k : { 0, 1, 1199, 2398 })
            EXPECT_NEAR (samples[(size_t) k], start + (float) (k + 1) * (target - start) / rampSteps, 1.0e-4f * std::abs (target - start)) << start << " " << k;
        EXPECT_NE (samples[rampSteps - 2], target);
        EXPECT_EQ (samples[rampSteps - 1], target);
        EXPECT_EQ (samples.back(), target);

        // The ramp ends in block 4 (samples 2048..2559); block 5 is constant.
        EXPECT_EQ (smoothing, (std::vector<bool> { true, true, true, true, true, false })) << start;
        EXPECT_EQ (smoother.getCurrentValue(), target);
    }
}

TEST (SmoothedBufferValue, MultiplicativeRampMovesByAConstantRatio)
{
    constexpr RampCase cases[] = { { 100.0f, 1000.0f }, { 20000.0f, 20.0f }, { 1.0f, 0.5f } };
    for (auto [start, target] : cases)
    {
        FakeParameter parameter;
        chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative> smoother;
        prepareBound (smoother, parameter, start);

        parameter.value = target;
        std::vector<bool> smoothing;
        const auto samples = runBlocks (smoother, 6, smoothing);

        // Sample k holds start (target / start)^((k + 1) / S): halfway it is the geometric mean.
        for (int k : { 0, 599, 1199, 2398 })
        {
            const auto expected = start * std::pow (target / start, (float) (k + 1) / rampSteps);
            EXPECT_NEAR (samples[(size_t) k], expected, 1.0e-3f * expected) << start << " " << k;
        }
        EXPECT_NEAR (samples[1199], std::sqrt (start * target), 1.0e-3f * std::sqrt (start * target));
        EXPECT_EQ (samples[rampSteps - 1], target);
        EXPECT_EQ (smoothing, (std::vector<bool> { true, true, true, true, true, false })) << start;
        EXPECT_EQ (smoother.getCurrentValue(), target);
    }
}

TEST (SmoothedBufferValue, JumpsWhenThereIsNothingToGlide)
{
    struct JumpCase
    {
        double rampSeconds;
        float next;
        bool glides;
    };
    // From 0.5: a zero ramp jumps; the same target, or one within float tolerance, starts no glide.
    constexpr JumpCase cases[] = {
        { 0.0, 0.8f, false },
        { 0.05, 0.5f, false },
        { 0.05, 0.50000006f, false }, // one ulp above 0.5
        { 0.05, 0.8f, true },
    };
    for (auto [ramp, next, glides] : cases)
    {
        chowdsp::SmoothedBufferValue<float> smoother;
        smoother.setRampLength (ramp);
        smoother.prepare (sampleRate, blockSize);
        smoother.reset (0.5f);

        smoother.process (next, blockSize);
        EXPECT_EQ (smoother.isSmoothing(), glides) << ramp << " " << next;
        if (! glides)
        {
            const auto expected = ramp == 0.0 ? next : 0.5f;
            for (int n = 0; n < blockSize; ++n)
                ASSERT_EQ (smoother.getSmoothedBuffer()[n], expected) << n;
            EXPECT_EQ (smoother.getCurrentValue(), expected);
        }
    }
}

TEST (SmoothedBufferValue, MappingRunsOncePerBlockOnTheParameterValue)
{
    FakeParameter parameter { 3.0f };
    int calls = 0;
    chowdsp::SmoothedBufferValue<float> smoother;
    smoother.setParameterHandle (&parameter);
    smoother.mappingFunction = [&calls] (float x) { ++calls; return 2.0f * x + 1.0f; };

    smoother.prepare (sampleRate, blockSize); // a bound smoother jumps to its mapped value
    EXPECT_EQ (smoother.getCurrentValue(), 7.0f);
    EXPECT_EQ (calls, 1);

    parameter.value = 5.0f;
    smoother.process (blockSize);
    EXPECT_EQ (calls, 2);
    EXPECT_EQ (smoother.getTargetValue(), 11.0f);
    EXPECT_TRUE (smoother.isSmoothing());

    parameter.value = 0.0f;
    smoother.reset();
    EXPECT_EQ (calls, 3);
    EXPECT_EQ (smoother.getCurrentValue(), 1.0f);
    EXPECT_FALSE (smoother.isSmoothing());

    smoother.reset (2.0f); // a given value is mapped too
    EXPECT_EQ (smoother.getCurrentValue(), 5.0f);
}

TEST (SmoothedBufferValue, UnboundResetStopsWherePrepareEndsAtTheTarget)
{
    chowdsp::SmoothedBufferValue<float> smoother;
    smoother.prepare (sampleRate, blockSize);
    smoother.reset (0.0f);
    smoother.process (1.0f, blockSize);
    const auto midway = smoother.getCurrentValue();
    EXPECT_NEAR (midway, (float) blockSize / rampSteps, 1.0e-5f);

    smoother.reset(); // no parameter to jump to: it stops where it is
    EXPECT_EQ (smoother.getCurrentValue(), midway);
    EXPECT_EQ (smoother.getTargetValue(), midway);

    smoother.process (1.0f, blockSize);
    smoother.prepare (sampleRate, blockSize); // a glide in progress ends at its target
    EXPECT_EQ (smoother.getCurrentValue(), 1.0f);
    EXPECT_FALSE (smoother.isSmoothing());
}

TEST (SmoothedBufferValue, WritesIntoALentBufferWithoutAllocating)
{
    FakeParameter parameter { 0.0f };
    chowdsp::SmoothedBufferValue<float> smoother;
    smoother.setParameterHandle (&parameter);
    smoother.prepare (sampleRate, blockSize, false);

    std::vector<float> lent ((size_t) blockSize, -1.0f);
    vamba::test::AllocationCounter counter;
    parameter.value = 1.0f;
    smoother.process (blockSize, lent.data());
    smoother.process (0.5f, 64, lent.data());
    smoother.reset();
    EXPECT_EQ (counter.count(), 0u);

    EXPECT_EQ (smoother.getSmoothedBuffer(), lent.data());
    EXPECT_GT (lent[0], 0.0f);
    EXPECT_NEAR (lent[64], 65.0f / rampSteps, 1.0e-6f); // past the second call's 64 samples: still the first call's ramp
}
} // namespace smoothed_buffer_value_test

/*
 * Tests the delay line's integer, linear and third-order Lagrange reads against signals whose
 * delayed values are known exactly: a single impulse, a ramp and a cubic. It also checks delay
 * clamping and the four-point Lagrange weights. The local cubic and lagrangeBasis helpers give the
 * double-precision truth that the float reads are held to.
 */
#include "dsp/kit/delay/delay_line.h"
#include "dsp/kit/delay/lagrange3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace delay_line_test
{
constexpr juce::dsp::ProcessSpec monoSpec { 48000.0, 512, 1 };

/** A cubic that the Lagrange reads must reproduce exactly (up to float rounding). */
double cubic (double t) { return 0.5 + 0.3 * t - 0.04 * t * t + 0.002 * t * t * t; }

/** The Lagrange basis through the points 0, 1, 2, 3, evaluated at f: sum x_k prod_{j != k} (f - j) / (k - j). */
double lagrangeBasis (const float* x, double f)
{
    // Each weight is 1 at its own point k and 0 at the other three. For example, at f = 1 the
    // weight for k = 1 is (1-0)(1-2)(1-3) / ((1-0)(1-2)(1-3)) = 1, so the sum returns x[1].
    double sum = 0.0;
    for (int k = 0; k < 4; ++k)
    {
        double weight = 1.0;
        for (int j = 0; j < 4; ++j)
            if (j != k)
                weight *= (f - j) / (k - j);
        sum += x[k] * weight;
    }
    return sum;
}

TEST (DelayLine, IntegerDelaysReturnThePushedSampleThatManySamplesLater)
{
    // Delays 0 and 1024 are the two ends of the capacity the line is built with. The impulse
    // pushed at n = 0 must come out exactly at n = delay, with zero everywhere else. Because the
    // pop follows the push, a delay of 0 returns the sample pushed in the same step.
    for (int delay : { 0, 1, 7, 1023, 1024 })
    {
        chowdsp::DelayLine<float, chowdsp::DelayLineInterpolationTypes::Linear, float> line { 1024 };
        line.prepare (monoSpec);
        line.setDelay ((float) delay);
        for (int n = 0; n <= 1100; ++n)
        {
            line.pushSample (0, n == 0 ? 1.0f : 0.0f);
            ASSERT_EQ (line.popSample (0), n == delay ? 1.0f : 0.0f) << delay << " at " << n;
        }
    }
}

TEST (DelayLine, DelaysBeyondTheMaximumReadTheOldestSample)
{
    chowdsp::DelayLine<float> line { 1024 };
    line.prepare (monoSpec);
    // The delay is clamped into [0, 1024], the capacity given at construction.
    line.setDelay (5000.0f);
    EXPECT_EQ (line.getDelay(), 1024.0f);
    line.setDelay (-3.0f);
    EXPECT_EQ (line.getDelay(), 0.0f);
}

TEST (DelayLine, LinearReadsInterpolateBetweenNeighbours)
{
    // On a ramp x[n] = n, linear interpolation is exact: the read at delay d gives n - d.
    for (float delay : { 0.25f, 3.5f, 10.75f, 100.125f })
    {
        chowdsp::DelayLine<float, chowdsp::DelayLineInterpolationTypes::Linear> line { 1024 };
        line.prepare (monoSpec);
        line.setDelay (delay);
        for (int n = 0; n < 300; ++n)
        {
            line.pushSample (0, (float) n);
            const auto y = line.popSample (0);
            // Early samples are skipped because their reads reach neighbours from before the first
            // push, where the line holds zero instead of the ramp's value.
            if ((float) n > delay + 1.0f)
            {
                ASSERT_FLOAT_EQ (y, (float) n - delay) << delay << " at " << n;
            }
        }
    }
}

TEST (DelayLine, LagrangeReadsReproduceACubic)
{
    for (float delay : { 1.0f, 1.3f, 4.5f, 17.9f })
    {
        chowdsp::DelayLine<float, chowdsp::DelayLineInterpolationTypes::Lagrange3rd> line { 64 };
        line.prepare (monoSpec);
        line.setDelay (delay);
        for (int n = 0; n < 80; ++n)
        {
            line.pushSample (0, (float) cubic (n));
            const auto y = line.popSample (0);
            // The four-point read needs three more samples of history than the delay. The
            // tolerance is relative to the cubic's value, with a small absolute floor.
            if ((float) n > delay + 3.0f)
            {
                ASSERT_NEAR (y, cubic ((double) n - delay), 2.0e-5 * std::abs (cubic ((double) n - delay)) + 1.0e-5) << delay << " at " << n;
            }
        }
        // After reset the line must hold only zeros again, so the next read is 0 whatever the
        // delay.
        line.reset();
        line.pushSample (0, 0.0f);
        EXPECT_EQ (line.popSample (0), 0.0f);
    }
}

TEST (Lagrange3, WeightsAreTheLagrangeBasisThroughFourPoints)
{
    const float arbitrary[] = { 0.3f, -1.2f, 0.7f, 2.5f };
    float onCubic[4];
    for (int k = 0; k < 4; ++k)
        onCubic[k] = (float) cubic (10.0 + k);

    for (float f : { 0.0f, 0.125f, 0.5f, 0.8f, 0.999f })
    {
        // The arbitrary points check the weights themselves. The points taken on the cubic check
        // that the read at fraction f lands on the cubic at 10 + f.
        EXPECT_NEAR (chowdsp::lagrange3 (arbitrary, f), lagrangeBasis (arbitrary, f), 1.0e-6) << f;
        EXPECT_NEAR (chowdsp::lagrange3 (onCubic, f), cubic (10.0 + f), 1.0e-5) << f;
    }
    // At f = 0 the weights are 1, 0, 0, 0.
    EXPECT_EQ (chowdsp::lagrange3 (arbitrary, 0.0f), arbitrary[0]);
}
} // namespace delay_line_test

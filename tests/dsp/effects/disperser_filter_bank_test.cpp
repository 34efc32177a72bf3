/*
 * Tests DisperserFilterBank and its four- and eight-lane process functions: the coefficient
 * formulas, the first stage against a double-precision state-variable all-pass, the one-sample lag
 * between stages inside a group, energy kept through 88 stages, the cross-fade between taps, and
 * block runs against sample-by-sample runs. widths lists the process functions to use, adding
 * eight lanes only where AVX is available, and each test loops over that list. makeBank clears the
 * bank and then sets its coefficients; step pushes one sample with a stage count of zero so tests
 * can read the taps directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/effects/disperser_filter_bank.h"
#include "platform/avx_support.h"

namespace disperser_filter_bank_test
{
using vamba::dsp::DisperserFilterBank;

using ProcessFunction = void (*) (DisperserFilterBank&, float*, const float*, int);

// The lane count is matched against case tables and printed in failure messages.
struct Width
{
    int lanes;
    ProcessFunction process;
};

/** The widths this processor can run: four always, eight where AVX is available. */
std::vector<Width> widths()
{
    std::vector<Width> result { { 4, &vamba::dsp::process_filter_bank_4 } };
    if (vamba::avx_acceleration_available())
        result.push_back ({ 8, &vamba::dsp::process_filter_bank_8 });
    return result;
}

DisperserFilterBank makeBank (float fc, float q, float fs)
{
    DisperserFilterBank bank;
    bank.clear();
    bank.set_coefficients (fc, q, fs);
    return bank;
}

/** Advances the bank by one sample and returns nothing but its taps' new state. */
void step (const Width& width, DisperserFilterBank& bank, float x)
{
    // With zero stages, the sample written back into the local x is thrown away; only the taps
    // matter.
    const float noStages = 0.0f;
    width.process (bank, &x, &noStages, 1);
}

TEST (DisperserFilterBank, ComputesTheStateVariableCoefficients)
{
    constexpr float cases[][3] = { { 400.0f, 0.7f, 48000.0f }, { 100.0f, 0.1f, 44100.0f }, { 1000.0f, 2.0f, 96000.0f } };
    for (auto [fc, q, fs] : cases)
    {
        const auto bank = makeBank (fc, q, fs);
        // Worked example: 400 Hz at 48 kHz gives g of about 0.02619 and k = 1 / 0.7 of about
        // 1.4286, so a1 is about 1 / 1.0381, or 0.9633.
        const double g = std::tan (3.14159265358979 * fc / fs), k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        // k and ak get relative tolerances because they grow large at low q; q 0.1 gives k = 10.
        EXPECT_NEAR (bank.k, k, 1.0e-6 * k);
        EXPECT_NEAR (bank.a1, a1, 1.0e-6);
        EXPECT_NEAR (bank.a2, g * a1, 1.0e-6);
        EXPECT_NEAR (bank.a3, g * g * a1, 1.0e-6);
        EXPECT_NEAR (bank.ak, (k + g) * a1, 1.0e-6 * (k + g));
    }
}

TEST (DisperserFilterBank, FirstStageFollowsTheAllPassEquations)
{
    constexpr float fc = 400.0f, q = 0.7f, fs = 48000.0f;
    const double g = std::tan (3.14159265358979 * fc / fs), k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2, ak = (k + g) * a1;

    for (const auto& width : widths())
    {
        auto bank = makeBank (fc, q, fs);
        std::mt19937 rng (2);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        // The two integrator states of the reference, kept in double.
        double ic1 = 0.0, ic2 = 0.0;
        for (int n = 0; n < 2000; ++n)
        {
            const float x = noise (rng);
            const double t = x - ic2;
            const double band = a1 * ic1 + a2 * t, low = ic2 + a2 * ic1 + a3 * t, high = a1 * t - ak * ic1;
            // Trapezoidal integrator update: each state moves to twice its new output minus its
            // old value.
            ic1 = 2.0 * band - ic1;
            ic2 = 2.0 * low - ic2;
            step (width, bank, x);
            // taps[1] is the first stage's output, low + high - k x band, which is the all-pass
            // combination.
            ASSERT_NEAR (bank.taps[1], low + high - k * band, 1.0e-5) << "sample " << n << ", width " << width.lanes;
        }
    }
}

TEST (DisperserFilterBank, DelaysAStageByOneSampleInsideEachGroup)
{
    // Stage j hears the current output of stage j - 1 only at a group's start, so tap j first
    // responds (j - 1) - floor ((j - 1) / width) samples after an impulse.
    struct Case
    {
        int width, tap, firstResponse;
    };
    // Worked example from the formula above: width 4, tap 88 gives 87 - 21 = 66; width 8, tap 88
    // gives 87 - 10 = 77; width 4, tap 5 gives 4 - 1 = 3.
    constexpr Case cases[] = { { 4, 1, 0 }, { 4, 2, 1 }, { 4, 4, 3 }, { 4, 5, 3 }, { 4, 88, 66 }, { 8, 8, 7 }, { 8, 9, 7 }, { 8, 88, 77 } };

    for (const auto& width : widths())
    {
        for (const auto& c : cases)
        {
            if (c.width != width.lanes)
                continue;
            auto bank = makeBank (400.0f, 0.7f, 48000.0f);
            int first = -1;
            // Stops at the first sample where the tap leaves zero; 100 samples is well past the
            // largest expected value of 77.
            for (int n = 0; n < 100 && first < 0; ++n)
            {
                step (width, bank, n == 0 ? 1.0f : 0.0f);
                // An exact zero test works because the bank starts cleared and only the impulse
                // feeds it.
                if (bank.taps[(size_t) c.tap] != 0.0f)
                    first = n;
            }
            EXPECT_EQ (first, c.firstResponse) << "width " << c.width << ", tap " << c.tap;
        }
    }
}

TEST (DisperserFilterBank, KeepsTheEnergyOfAnImpulseThroughAllStages)
{
    constexpr float cases[][3] = { { 100.0f, 0.1f, 48000.0f }, { 400.0f, 0.7f, 44100.0f }, { 1000.0f, 2.0f, 96000.0f } };
    for (const auto& width : widths())
    {
        for (auto [fc, q, fs] : cases)
        {
            auto bank = makeBank (fc, q, fs);
            // Two seconds of signal per case, with every sample using all 88 stages; an all-pass
            // chain keeps energy, so the sum of squares should come out near 1.
            std::vector<float> signal ((size_t) (2.0f * fs), 0.0f), stages (signal.size(), 88.0f);
            signal[0] = 1.0f;
            width.process (bank, signal.data(), stages.data(), (int) signal.size());
            double energy = 0.0;
            for (float y : signal)
                energy += (double) y * y;
            EXPECT_NEAR (energy, 1.0, 2.0e-3) << "width " << width.lanes << ", fc " << fc << ", q " << q;
        }
    }
}

TEST (DisperserFilterBank, CrossFadesBetweenNeighbouringTaps)
{
    DisperserFilterBank bank;
    // Setting taps[j] = j^2 makes the cross-fade's result show which taps and weights it used.
    for (size_t j = 0; j < bank.taps.size(); ++j)
        bank.taps[j] = (float) (j * j);

    // Worked examples: 2.5 fades halfway between taps 2 and 3 (4 and 9), giving 6.5; 87.5 fades
    // between 7569 and 7744, giving 7656.5; 88 reads tap 88 alone, 7744.
    constexpr float cases[][2] = { { 0.0f, 0.0f }, { 0.25f, 0.25f }, { 2.5f, 6.5f }, { 87.0f, 7569.0f }, { 87.5f, 7656.5f }, { 88.0f, 7744.0f } };
    for (auto [stages, expected] : cases)
        EXPECT_FLOAT_EQ (bank.tap (stages), expected) << stages;
}

TEST (DisperserFilterBank, BlocksGiveTheSamplesOfASampleBySampleRun)
{
    // Blocks run several samples' chains staggered; every sample must still read its tap from
    // its own outputs, whatever stage count each sample asks for.
    for (const auto& width : widths())
    {
        auto byBlock = makeBank (300.0f, 0.5f, 48000.0f), bySample = byBlock;
        std::mt19937 rng (4);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f), stageCount (0.0f, 88.0f);
        std::vector<float> signal (1003), stages (signal.size());
        for (size_t n = 0; n < signal.size(); ++n)
        {
            signal[n] = noise (rng);
            // Runs of steady counts, single jumps, both ends and the first taps.
            stages[n] = n % 97 < 40 ? stageCount (rng) : (float) (n % 13) * (n % 2 == 0 ? 7.3f : 0.25f);
        }
        // Forces a jump from no stages to all stages and back to half a stage near the start.
        stages[5] = 0.0f;
        stages[6] = 88.0f;
        stages[7] = 0.5f;

        auto expected = signal;
        // The reference runs each sample as its own one-sample call on an identical copy of the
        // bank.
        for (size_t n = 0; n < signal.size(); ++n)
            width.process (bySample, &expected[n], &stages[n], 1);

        // Blocks of one sample, of a few and of many, with and without a remainder of four.
        constexpr int blockLengths[] = { 1, 5, 511, 486 };
        int start = 0;
        for (int length : blockLengths)
        {
            width.process (byBlock, signal.data() + start, stages.data() + start, length);
            start += length;
        }
        ASSERT_EQ (start, (int) signal.size());
        for (size_t n = 0; n < signal.size(); ++n)
            ASSERT_EQ (signal[n], expected[n]) << "sample " << n << ", width " << width.lanes;
    }
}
} // namespace disperser_filter_bank_test

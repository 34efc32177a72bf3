/*
 * Tests the scalar hysteresis model: how its coefficients follow the saturation amount, how the
 * sample rate sets the step and clears the state, what settle flushes, how a failed solve is
 * guarded, when the Newton solve takes a second step, and the output's shape and bounds on sines,
 * held fields and harsh input. Most tests drive the model through run, which keeps the owner's
 * order of calls: set_saturation before each block, process_sample for each sample, settle after
 * the block. One test compares every sample against PlainHysteresisModel within 1e-9 over a single
 * unbroken block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "dsp/effects/hysteresis_model.h"
#include "tests/dsp/effects/plain_hysteresis_model.h"

namespace hysteresis_model_test
{
using vamba::dsp::hysteresis::HysteresisProcessing;

// The coupling value that the cached products are checked against; the model's own value is never
// read here, so the two must agree for those checks to pass.
constexpr double alpha = 0.0016;
// Seeds stored state in the settle and failed-solve cases, where a NaN must be flushed to zero
// rather than carried on.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

HysteresisProcessing makeModel (double sampleRate, float saturation)
{
    HysteresisProcessing model;
    // Setting the rate first also clears the state, so the returned model starts from rest with
    // the given amount's coefficients.
    model.set_sample_rate (sampleRate);
    model.set_saturation (saturation);
    return model;
}

/** Runs the model the way its owner does: coefficients before, settle after every block. */
std::vector<double> run (HysteresisProcessing& model, const std::vector<double>& input, float saturation, size_t blockSize = 64)
{
    std::vector<double> output;
    output.reserve (input.size());
    // The last block may be short: 1000 samples in blocks of 64 give 15 full blocks and one of 40,
    // which std::min cuts off at the input's end.
    for (size_t start = 0; start < input.size(); start += blockSize)
    {
        model.set_saturation (saturation);
        for (size_t n = start; n < std::min (input.size(), start + blockSize); ++n)
            output.push_back (model.process_sample (input[n]));
        // Settling only between blocks means a state that dies away mid-block is flushed at the
        // block's end, not at the sample where it died.
        model.settle();
    }
    return output;
}

// Sample n is amplitude * sin(2 pi f n / fs); at 96 kHz a 100 Hz tone repeats every 960 samples.
std::vector<double> sine (double frequency, double amplitude, double sampleRate, size_t length)
{
    std::vector<double> x (length);
    for (size_t n = 0; n < length; ++n)
        x[n] = amplitude * std::sin (2.0 * std::numbers::pi * frequency * (double) n / sampleRate);
    return x;
}

//==============================================================================
TEST (HysteresisModel, CoefficientsFollowTheSaturationAmount)
{
    struct Case
    {
        float s;
        double ms, drive, a, msOverA;
    };
    // Worked for s = 0: ms = 0.5 + 1.5 * (1 - 0) = 2.0, drive = 1.25 - 0.75 * 0 = 1.25, so ms / a
    // = 0.01 + 6 * 1.25 = 7.51 and a = 2.0 / 7.51 = 0.266312.
    constexpr Case cases[] = {
        { 0.0f, 2.0, 1.25, 0.266312, 7.51 },
        { 0.5f, 1.25, 0.875, 0.237643, 5.26 },
        { 1.0f, 0.5, 0.5, 0.166113, 3.01 },
    };

    HysteresisProcessing model;
    for (const auto& [s, ms, drive, a, msOverA] : cases)
    {
        model.set_saturation (s);
        EXPECT_DOUBLE_EQ (model.m_s, ms) << s;
        EXPECT_DOUBLE_EQ (model.a, ms / (0.01 + 6.0 * drive)) << s;
        EXPECT_NEAR (model.a, a, 5.0e-7) << s;
        EXPECT_NEAR (model.ms_over_a, msOverA, 1.0e-12) << s;

        // These four constants do not depend on the saturation amount and must stay fixed in every
        // case.
        EXPECT_EQ (model.k, 0.47875);
        EXPECT_EQ (model.c, 0.49);
        EXPECT_EQ (model.one_minus_c, 0.51);
        EXPECT_EQ (model.upper_limit, 20.0);

        // The products are compared as ratios within 1e-12 rather than for equality, so the model
        // may group its multiplications in another order.
        const double c = 0.49, exactA = ms / (0.01 + 6.0 * drive);
        const auto products = { std::pair { model.alpha_ms_over_a, alpha * ms / exactA },
                                std::pair { model.c_ms_over_a, c * ms / exactA },
                                std::pair { model.alpha_c_ms_over_a, alpha * c * ms / exactA },
                                std::pair { model.alpha_c_ms_over_a2, alpha * c * ms / (exactA * exactA) },
                                std::pair { model.alpha2_c_ms_over_a2, alpha * alpha * c * ms / (exactA * exactA) } };
        for (auto [cached, expected] : products)
            EXPECT_NEAR (cached / expected, 1.0, 1.0e-12) << s;
    }
}

TEST (HysteresisModel, TheDriveTermIsFormedInSinglePrecision)
{
    for (float s : { 0.1f, 0.3f, 0.7f, 0.9f })
    {
        HysteresisProcessing model;
        model.set_saturation (s);
        const double ms = 0.5 + 1.5 * (1.0 - (double) s);
        const float drive = 1.25f - 0.75f * s;
        // Exact equality holds only if drive is rounded to float before being widened; forming it
        // in double gives a slightly different a for these amounts.
        EXPECT_EQ (model.a, ms / (0.01 + 6.0 * (double) drive)) << s;
    }
}

TEST (HysteresisModel, SampleRateSetsTheStepAndClearsTheState)
{
    HysteresisProcessing model;
    model.prev_m = 0.4;
    model.prev_h = 0.2;
    model.prev_h_rate = 100.0;
    model.set_sample_rate (96000.0);

    EXPECT_EQ (model.sample_rate, 96000.0);
    EXPECT_DOUBLE_EQ (model.sample_period, 1.0 / 96000.0);
    // step_weight is the sample period divided by 1.9: 1 / 96000 / 1.9 at this rate.
    EXPECT_DOUBLE_EQ (model.step_weight, 1.0 / 96000.0 / 1.9);
    EXPECT_EQ (model.prev_m, 0.0);
    EXPECT_EQ (model.prev_h, 0.0);
    EXPECT_EQ (model.prev_h_rate, 0.0);
}

TEST (HysteresisModel, ClearingKeepsTheCoefficients)
{
    auto model = makeModel (88200.0, 0.5f);
    model.process_sample (0.5);
    const auto a = model.a;
    model.clear_state();
    EXPECT_EQ (model.prev_m, 0.0);
    EXPECT_EQ (model.prev_h, 0.0);
    EXPECT_EQ (model.prev_h_rate, 0.0);
    // clear_state resets only the three stored state values; the coefficients derived from rate
    // and saturation survive.
    EXPECT_EQ (model.a, a);
}

TEST (HysteresisModel, SilenceIntoAClearedModelIsExactlyZero)
{
    for (float s : { 0.0f, 0.5f, 1.0f })
    {
        auto model = makeModel (96000.0, s);
        for (double y : run (model, std::vector<double> (1000, 0.0), s))
            ASSERT_EQ (y, 0.0) << s;
        EXPECT_EQ (model.prev_m, 0.0);
    }
}

TEST (HysteresisModel, AFieldStepGivesAnAlternatingDecayingRateSpike)
{
    constexpr double sampleRate = 96000.0;
    for (double step : { 0.1, -0.3, 0.5 })
    {
        auto model = makeModel (sampleRate, 0.5f);
        // Worked for step 0.1 at 96 kHz: the rate is 16800 on the first sample, then -12600, then
        // 9450, flipping sign and shrinking by 0.75 on each held sample.
        double expectedRate = 1.75 * sampleRate * step;
        for (int n = 0; n < 12; ++n)
        {
            const auto y = model.process_sample (step);
            ASSERT_TRUE (std::isfinite (y));
            EXPECT_NEAR (model.prev_h_rate / expectedRate, 1.0, 1.0e-12) << "step " << step << ", sample " << n;
            expectedRate *= -0.75;
        }
    }
}

TEST (HysteresisModel, AConstantInputSettlesAndSilenceThenRestsAtZero)
{
    constexpr float s = 0.5f;
    auto model = makeModel (96000.0, s);

    const auto held = run (model, std::vector<double> (4096, 0.3), s);
    const auto last = held.back();
    EXPECT_GT (last, 0.0);
    // Two neighbouring outputs within 1e-12 show the held input has settled to a steady value.
    EXPECT_NEAR (held[held.size() - 2], last, 1.0e-12);

    // The rate dies by 0.75 per sample: about 100 samples bring 1.75 * 96000 * 0.3 below 1e-7.
    const auto after = run (model, std::vector<double> (256, 0.0), s);
    // After the four blocks of silence, settle has flushed all three state values exactly to zero,
    // not merely near it.
    EXPECT_EQ (model.prev_h, 0.0);
    EXPECT_EQ (model.prev_h_rate, 0.0);
    EXPECT_EQ (model.prev_m, 0.0);
    EXPECT_EQ (model.process_sample (0.0), 0.0);
    for (double y : after)
        EXPECT_TRUE (std::isfinite (y));
}

TEST (HysteresisModel, SettleFlushesOnlyWhatHasDiedAway)
{
    struct Case
    {
        double h, rate, m;
        double expectedH, expectedRate, expectedM;
    };
    // Both |h| and |rate| at 1e-7 or below flush h, rate and m together; either one larger keeps
    // all three; a NaN in h or rate clears all three; a rate of 1e-9 beside a live field is
    // cleared alone.
    const Case cases[] = {
        { 1.0e-7, -1.0e-7, 0.3, 0.0, 0.0, 0.0 },
        { -5.0e-8, 5.0e-8, -0.2, 0.0, 0.0, 0.0 },
        { 2.0e-7, 0.0, 0.3, 2.0e-7, 0.0, 0.3 },
        { 0.0, -2.0e-7, 0.3, 0.0, -2.0e-7, 0.3 },
        { nan, 0.0, 0.3, 0.0, 0.0, 0.0 },
        { 0.0, nan, 0.3, 0.0, 0.0, 0.0 },
        { 0.5, 1.0e-9, 0.7, 0.5, 0.0, 0.7 },
    };

    for (const auto& [h, rate, m, expectedH, expectedRate, expectedM] : cases)
    {
        HysteresisProcessing model;
        model.prev_h = h;
        model.prev_h_rate = rate;
        model.prev_m = m;
        model.settle();
        EXPECT_EQ (model.prev_h, expectedH) << h << " " << rate;
        EXPECT_EQ (model.prev_h_rate, expectedRate) << h << " " << rate;
        EXPECT_EQ (model.prev_m, expectedM) << h << " " << rate;
    }
}

TEST (HysteresisModel, AFailedSolveGivesZeroAndAClearedRate)
{
    // With the field held (h equal to the stored field, no stored rate) the rate is zero and the
    // solver returns the stored magnetisation unchanged, so the guard sees exactly that value.
    struct Case
    {
        double storedM, storedH, h;
        double expectedOutput;
    };
    // Beyond ±20 the output and stored magnetisation fall back to zero, while exactly ±20 passes
    // through, so the limit is inclusive on both signs.
    const Case cases[] = {
        { 20.5, 0.3, 0.3, 0.0 },
        { nan, 0.3, 0.3, 0.0 },
        { nan, 0.0, 0.3, 0.0 }, // a rate spike would follow this step, but the solve failed
        { 20.0, 0.3, 0.3, 20.0 }, // the limit itself is accepted
        { -20.5, -0.3, -0.3, 0.0 }, // the limit holds on both sides
        { -20.0, -0.3, -0.3, -20.0 },
    };

    for (const auto& [storedM, storedH, h, expectedOutput] : cases)
    {
        auto model = makeModel (96000.0, 0.0f);
        model.prev_m = storedM;
        model.prev_h = storedH;
        model.prev_h_rate = 0.0;
        EXPECT_EQ (model.process_sample (h), expectedOutput) << storedM;
        EXPECT_EQ (model.prev_m, expectedOutput) << storedM;
        EXPECT_EQ (model.prev_h, h) << storedM;
        // Even where the field moved, as in the NaN case stepping from 0.0 to 0.3, the stored rate
        // is left at zero after the failed solve.
        EXPECT_EQ (model.prev_h_rate, 0.0) << storedM;
    }
}

TEST (HysteresisModel, ASecondNewtonStepFollowsOnlyALargeUpwardCorrection)
{
    // From rest, a rising field pulls M up: the first correction is negative and ends the solve.
    // A falling field gives a large positive correction, so a second step follows.
    struct Case
    {
        double h;
        bool secondStepTaken;
    };
    constexpr Case cases[] = { { 0.5, false }, { 0.05, false }, { -0.5, true }, { -0.05, true } };
    constexpr double sampleRate = 96000.0;

    for (const auto& [h, secondStepTaken] : cases)
    {
        auto model = makeModel (sampleRate, 0.0f);
        // The rate a first sample from rest produces, the same 1.75 * fs * h as in the step test
        // above.
        const double rate = 1.75 * sampleRate * h;
        const auto oneStep = model.NRSolver<1, double> (h, rate);
        const auto twoSteps = model.NRSolver<2, double> (h, rate);
        EXPECT_EQ (oneStep != twoSteps, secondStepTaken) << h;
        // process_sample matches the two-step solve in every case, so a sample never takes more
        // than two Newton steps.
        EXPECT_EQ (model.process_sample (h), twoSteps) << h;
    }
}

TEST (HysteresisModel, ASineComesOutOddSymmetricWithItsSaturatedPeak)
{
    struct Case
    {
        float s;
        double peak;
    };
    // Expected peaks fall as the amount rises: about 1.22 at s = 0, 0.80 at 0.5 and 0.36 at 1.0,
    // each within 0.02.
    constexpr Case cases[] = { { 0.0f, 1.22 }, { 0.5f, 0.80 }, { 1.0f, 0.36 } };
    constexpr double sampleRate = 96000.0;
    constexpr size_t period = 960; // 100 Hz

    for (const auto& [s, peak] : cases)
    {
        auto model = makeModel (sampleRate, s);
        const auto y = run (model, sine (100.0, 1.0, sampleRate, 6 * period), s);
        // The first four periods are skipped, so the start-up transient from rest does not enter
        // the peak search.
        const auto [low, high] = std::minmax_element (y.begin() + 4 * period, y.end());
        EXPECT_NEAR (*high, peak, 0.02) << s;
        EXPECT_NEAR (-*low, peak, 0.02) << s;
        // For an odd-symmetric output the positive and negative peaks cancel; their sum must stay
        // within 0.1% of the peak.
        EXPECT_NEAR (*high + *low, 0.0, 1.0e-3 * peak) << s;
    }
}

using PlainModel = vamba::test::PlainHysteresisModel;

TEST (HysteresisModel, TheSolveFollowsTheModelsEquations)
{
    struct Case
    {
        float s;
        double frequency, amplitude, offset;
    };
    constexpr Case cases[] = {
        { 0.0f, 100.0, 1.0, 0.0 },
        { 0.5f, 100.0, 1.0, 0.0 },
        { 1.0f, 100.0, 1.0, 0.0 },
        { 0.2f, 1000.0, 0.3, 0.03 },
        { 0.8f, 60.0, 2.0, 0.01 },
        { 0.4f, 5000.0, 0.05, 0.0003 },
    };
    constexpr double sampleRate = 96000.0;

    for (const auto& [s, frequency, amplitude, offset] : cases)
    {
        // 9600 samples is 0.1 s at 96 kHz; the added offset puts a steady bias under the sine, as
        // the 0.03 and 0.01 cases do.
        auto x = sine (frequency, amplitude, sampleRate, 9600);
        for (auto& v : x)
            v += offset;

        // One long block: settle would flush both alike, and the plain model has none.
        auto model = makeModel (sampleRate, s);
        PlainModel plain { sampleRate, s };
        for (size_t n = 0; n < x.size(); ++n)
            ASSERT_NEAR (model.process_sample (x[n]), plain.process (x[n]), 1.0e-9) << "s " << s << ", f " << frequency << ", sample " << n;
    }
}

TEST (HysteresisModel, AHeldFieldLeavesTheMagnetisationExactlyWhereItIs)
{
    // Once the field has stood still long enough for settle to clear its rate, both rates of the
    // integration are zero, so each further sample returns the stored magnetisation unchanged.
    for (float s : { 0.0f, 0.5f, 1.0f })
    {
        auto model = makeModel (96000.0, s);
        // Eight blocks of 64 held samples give the rate spike time to shrink below the settle
        // threshold.
        run (model, std::vector<double> (512, 0.25), s);
        ASSERT_EQ (model.prev_h_rate, 0.0) << s;

        const auto held = model.prev_m;
        EXPECT_GT (held, 0.0) << s;
        for (double y : run (model, std::vector<double> (256, 0.25), s))
            ASSERT_EQ (y, held) << s;
    }
}

TEST (HysteresisModel, StaysFiniteAndBoundedOnHarshInput)
{
    // A fixed seed makes the noise inputs the same on every run, so a failure can be repeated.
    std::minstd_rand random { 1234 };
    std::uniform_real_distribution<double> noise { -1.0, 1.0 };

    const auto makeNoise = [&] (double amplitude, size_t length)
    {
        std::vector<double> x (length);
        for (auto& v : x)
            v = amplitude * noise (random);
        return x;
    };
    const auto makeSquare = [] (double amplitude, size_t halfPeriod, size_t length)
    {
        std::vector<double> x (length);
        for (size_t n = 0; n < length; ++n)
            x[n] = (n / halfPeriod) % 2 == 0 ? amplitude : -amplitude;
        return x;
    };

    const std::vector<std::vector<double>> inputs = {
        makeNoise (1.0, 8192),
        makeNoise (8.0, 8192),
        makeSquare (1.0, 48, 8192),
        makeSquare (4.0, 1, 8192),
        makeSquare (100.0, 500, 8192),
        sine (20.0, 6.0, 88200.0, 8192),
        sine (15000.0, 2.0, 88200.0, 8192),
    };

    for (double sampleRate : { 88200.0, 96000.0, 192000.0 })
        for (float s : { 0.0f, 0.25f, 0.5f, 1.0f })
            for (size_t i = 0; i < inputs.size(); ++i)
            {
                auto model = makeModel (sampleRate, s);
                for (double y : run (model, inputs[i], s))
                {
                    ASSERT_TRUE (std::isfinite (y)) << "input " << i << ", s " << s << ", rate " << sampleRate;
                    // The bound is the model's upper_limit of 20, which the failed-solve guard
                    // enforces on the stored magnetisation.
                    ASSERT_LE (std::abs (y), 20.0) << "input " << i << ", s " << s << ", rate " << sampleRate;
                }
            }
}
} // namespace hysteresis_model_test

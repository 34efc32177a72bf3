/*
 * Checks the DPW sawtooth and the square wave against a model that band-limits by averaging the
 * naive ramp over each sample's phase interval. PhaseTrack steps a phase in [−1, 1) in float, and
 * averaged_saw turns each pair of consecutive phases into the expected sample. The square is
 * modelled as two such ramps half a cycle apart, one subtracted from the other. Further tests
 * check that four float4 lanes match four single oscillators, that frequency changes mid-run stay
 * within ±1, and that processBlock writes every channel alike.
 */
#include "dsp/kit/sources/dpw_sawtooth.h"
#include "dsp/kit/sources/square_wave.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace dpw_oscillators_test
{
using namespace vamba::dsp;
constexpr float sampleRate = 48000.0f;

/** The trivial sawtooth s (p) = p averaged over the phase interval (from, to], to lying one
    increment after from and wrapped once if it passed 1: the band-limiting DPW performs. */
double averaged_saw (double from, double to, double increment)
{
    // Without a wrap the mean of p over the interval is (to² − from²) / (2 · increment), which
    // equals (from + to) / 2 when to − from is the increment.
    if (to >= from)
        return (to * to - from * from) / (2.0 * increment);
    // After a wrap the interval runs from `from` up to 1 and then from −1 up to `to`, and the two
    // integrals (1 − from²)/2 and (to² − 1)/2 are added.
    return ((1.0 - from * from) + (to * to - 1.0)) / (2.0 * increment);
}

/** The phase sequence, stepped by the oscillator's own rule in float. */
struct PhaseTrack
{
    float phase, increment;
    // Wrapping subtracts 2, which keeps the phase in [−1, 1); the increment is therefore twice
    // frequency / rate.
    float next() { const auto current = phase; phase += increment; if (phase >= 1.0f) phase -= 2.0f; return current; }
};

// Stores the vector to an aligned array and returns the element at index.
float lane (float4 v, size_t index)
{
    alignas (16) std::array<float, 4> lanes {};
    v.store_aligned (lanes.data());
    return lanes[index];
}

// 598.7 and 1479.7 Hz give periods of about 80.2 and 32.4 samples, so their wraps fall at varying
// fractions of a sample.
constexpr float frequencies[] = { 100.0f, 598.7f, 1479.7f, 5000.0f };

TEST (DpwSawtooth, IsTheNaiveRampHalfASampleLateAwayFromTheWrapAndItsAverageAtIt)
{
    for (auto frequency : frequencies)
    {
        DpwSawtooth<float> saw;
        saw.prepare (sampleRate);
        saw.setFrequency (frequency);
        // A start phase of −1 matches the first phase of PhaseTrack.
        saw.reset (-1.0f);

        const auto increment = 2.0f * frequency / sampleRate;
        PhaseTrack track { -1.0f, increment };
        auto previous = track.next();
        // This first sample is only pinned to 0; its phase becomes `previous` for the first
        // comparison with the model.
        EXPECT_EQ (saw.processSample(), 0.0f); // z starts at phase^2

        std::vector<float> out;
        std::vector<bool> wraps;
        for (int n = 0; n < 4000; ++n)
        {
            const auto current = track.next();
            const auto sample = saw.processSample();
            const auto expected = averaged_saw (previous, current, increment);
            const bool wrapped = current < previous;
            // At a wrap the output must equal the average across the jump from near 1 to near −1.
            // Elsewhere it must be the midpoint of the two phases, which is the ramp delayed by
            // half a sample.
            if (wrapped)
            {
                ASSERT_NEAR (sample, expected, 2.0e-3) << frequency << " at " << n;
            }
            else
            {
                ASSERT_NEAR (sample, 0.5 * (previous + current), 1.0e-4) << frequency << " at " << n;
            }
            out.push_back (sample);
            wraps.push_back (wrapped);
            previous = current;
        }

        // Each wrap sample is an in-between value, never a full-height corner.
        for (size_t n = 0; n < out.size(); ++n)
            if (wraps[n])
            {
                EXPECT_LT (std::abs (out[n]), 1.0f) << frequency << " at " << n;
            }
    }
}

TEST (DpwSawtooth, FourLanesRunTheirOwnFrequenciesLikeSingleOscillators)
{
    // Lane 2 at 0 Hz never moves, and lane 3 starts at 1.25, above the phase range, to exercise
    // the wrap at reset.
    alignas (16) const std::array<float, 4> laneFrequencies { 432.4f, 604.1f, 0.0f, 10.0f };
    alignas (16) const std::array<float, 4> startPhases { -1.0f, 0.0f, 0.5f, 1.25f };

    DpwSawtooth<float4> lanes;
    lanes.prepare (sampleRate);
    lanes.setFrequency (float4::load_aligned (laneFrequencies.data()));
    lanes.reset (float4::load_aligned (startPhases.data()));

    std::array<DpwSawtooth<float>, 4> singles;
    for (size_t i = 0; i < 4; ++i)
    {
        singles[i].prepare (sampleRate);
        singles[i].setFrequency (laneFrequencies[i]);
        singles[i].reset (startPhases[i]);
    }
    // The start of 1.25 wraps to 1.25 − 2, which is −0.75.
    EXPECT_FLOAT_EQ (lane (lanes.getPhase(), 3), -0.75f); // a start at 1 or above wraps by 2

    for (int n = 0; n < 2000; ++n)
    {
        // ASSERT_FLOAT_EQ allows four ulps, so each lane has to match its single oscillator to
        // within float rounding.
        const auto out = lanes.processSample();
        for (size_t i = 0; i < 4; ++i)
            ASSERT_FLOAT_EQ (lane (out, i), singles[i].processSample()) << i << " at " << n;
        ASSERT_EQ (lane (out, 2), 0.0f); // 0 Hz is silent
    }
}

TEST (SquareWave, IsPlusMinusOneWithSplitEdgesAndStartsAtZero)
{
    for (auto frequency : frequencies)
    {
        SquareWave<float> square;
        square.prepare (sampleRate);
        square.setFrequency (frequency);

        const auto increment = 2.0f * frequency / sampleRate;
        // Ramp b starts at 0, one unit of phase ahead of a, which is half of the range of 2, or
        // half a cycle.
        PhaseTrack a { -1.0f, increment }, b { 0.0f, increment };
        auto previousA = a.next(), previousB = b.next();
        EXPECT_EQ (square.processSample(), 0.0f);

        double sum = 0.0;
        constexpr int oneSecond = (int) sampleRate;
        for (int n = 0; n < oneSecond; ++n)
        {
            const auto currentA = a.next(), currentB = b.next();
            // Between edges the difference is +1 while a is below 0, and −1 once b has wrapped
            // ahead of it.
            const auto expected = averaged_saw (previousB, currentB, increment) - averaged_saw (previousA, currentA, increment);
            const auto sample = square.processSample();
            const bool edge = currentA < previousA || currentB < previousB;
            // Samples where either ramp wraps get 4e-3, twice the sawtooth's wrap tolerance, since
            // two ramps enter the difference.
            ASSERT_NEAR (sample, expected, edge ? 4.0e-3 : 2.0e-4) << frequency << " at " << n;
            if (! edge)
            {
                ASSERT_NEAR (std::abs (sample), 1.0f, 2.0e-4) << frequency << " at " << n;
            }
            ASSERT_LE (std::abs (sample), 1.0f + 2.0e-4f);
            sum += sample;
            previousA = currentA;
            previousB = currentB;
        }
        // Equal time at +1 and at −1 keeps the one-second mean near 0, which shows the two ramps
        // sit half a cycle apart.
        EXPECT_NEAR (sum / oneSecond, 0.0, 0.005) << frequency; // no offset
    }
}

TEST (SquareWave, ANewFrequencyWhileRunningMakesNoSpike)
{
    // A knob turned while the voice rings: down by up to 320 times, or up.
    struct Change
    {
        float from, to;
    };
    // Drops of 40 and 320 times, a rise of 40 times, and a change of one hertz.
    constexpr Change changes[] = { { 4000.0f, 100.0f }, { 8000.0f, 25.0f }, { 100.0f, 4000.0f }, { 800.0f, 801.0f } };
    for (const auto [from, to] : changes)
    {
        SquareWave<float> single;
        SquareWave<float4> lanes;
        single.prepare (sampleRate);
        lanes.prepare (sampleRate);
        for (int block = 0; block < 8; ++block)
        {
            // Every block takes its frequency anew, as the voices do; it changes half-way.
            const auto frequency = block < 4 ? from : to;
            single.setFrequency (frequency);
            lanes.setFrequency (float4 (frequency));
            // 97 is prime and divides none of these periods, so block boundaries fall at varying
            // phases of the wave.
            for (int n = 0; n < 97; ++n)
            {
                ASSERT_LE (std::abs (single.processSample()), 1.0f + 2.0e-4f) << from << " to " << to << " block " << block << " at " << n;
                // Only lane 1 is read; all four lanes get the same frequency.
                ASSERT_LE (std::abs (lane (lanes.processSample(), 1)), 1.0f + 2.0e-4f) << from << " to " << to << " block " << block << " at " << n;
            }
        }
    }
}

TEST (SquareWave, BlockGivesEveryChannelTheSameSamplesAndCarriesOn)
{
    SquareWave<float> square, reference;
    // Both oscillators are set up alike: square runs through processBlock, and reference runs one
    // sample at a time.
    for (auto* oscillator : { &square, &reference })
    {
        oscillator->prepare (sampleRate);
        oscillator->setFrequency (800.0f);
    }

    std::vector<float> left (100), right (100);
    float* channels[] = { left.data(), right.data() };
    // Three blocks in a row check that the phase carries on from one processBlock call to the
    // next.
    for (int block = 0; block < 3; ++block)
    {
        square.processBlock (chowdsp::BufferView<float> { channels, 2, 100 });
        for (size_t n = 0; n < 100; ++n)
        {
            ASSERT_EQ (left[n], right[n]);
            ASSERT_EQ (left[n], reference.processSample()) << block << " " << n;
        }
    }

    // After reset the first sample is 0 again, as for a freshly prepared oscillator.
    square.reset();
    EXPECT_EQ (square.processSample(), 0.0f);
}
} // namespace dpw_oscillators_test

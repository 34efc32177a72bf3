/*
 * Checks the tom pulse shaper's circuit model by preparing it at several rates and testing four
 * things: its port resistances, its omega estimate, its response to a rectangular pulse, and that
 * its output stays finite and non-negative. The helpers build a zero-padded pulse and run a vector
 * through processBlock in place, so each test's samples vector ends up holding the output. prepare
 * comes before any processing because the expected resistances depend on the rate.
 */
#include "dsp/voices/tom_pulse_shaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tom_pulse_shaper_test
{
using vamba::dsp::TomsPulseShaper;
void process (TomsPulseShaper& shaper, std::vector<float>& samples)
{
    shaper.processBlock (chowdsp::BufferView<float> { samples.data(), (int) samples.size() });
}

// The first width samples hold height and the rest stay zero, so width must not exceed length.
std::vector<float> pulse (int length, int width, float height)
{
    std::vector<float> samples ((size_t) length, 0.0f);
    std::fill_n (samples.begin(), width, height);
    return samples;
}

TEST (TomsPulseShaper, PortResistancesFollowTheRate)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        TomsPulseShaper shaper;
        shaper.prepare ((float) fs);
        // Expected capacitor port resistance, 1 / ((1 + 0.029) C fs); at 48 kHz that is 1 / (1.029
        // * 1.5e-8 * 48000), about 1349.7 ohm.
        const auto capacitor = 1.0 / ((1.0 + 0.029) * 1.5e-8 * fs);
        const auto inner = 1.0 / (1.0 / capacitor + 1.0 / 233330000.0);
        // The capacitor in parallel with 233.33 Mohm, plus a 1e-9 series term, in parallel with
        // 1.167 Mohm gives the outer port resistance.
        const auto outer = 1.0 / (1.0 / 1167000.0 + 1.0 / (inner + 1.0e-9));
        EXPECT_NEAR (shaper.capacitor.wdf.R, capacitor, 1.0e-6 * capacitor) << fs;
        EXPECT_NEAR (shaper.outerParallel.wdf.R, outer, 1.0e-6 * outer) << fs;
        // The diode's 2 R Is follows the outer resistance, so it also scales with the rate. Every
        // check allows a relative error of 1e-6.
        EXPECT_NEAR (shaper.diode.getTwoRIs(), 2.0 * outer * 2.52e-9, 1.0e-6 * 2.0 * outer * 2.52e-9) << fs;
    }
}

struct OmegaCase
{
    float x, expected;
};

TEST (TomsPulseShaper, OmegaIsTheUnrefinedThirdOrderEstimate)
{
    // Below the cut 0; the cubic up to 8; x - ln x above (the fast logarithm is exact at powers of two).
    const OmegaCase cases[] = {
        { -4.0f, 0.0f },
        { 0.0f, 0.63131833f },
        { 1.0f, 0.63131833f + 0.36319527f + 0.047759313f - 0.0013142931f },
        { 16.0f, 16.0f - 4.0f * 0.69314718f },
        { 64.0f, 64.0f - 6.0f * 0.69314718f },
    };
    const TomsPulseShaper::O omega;
    for (auto [x, expected] : cases)
        EXPECT_NEAR (omega (x), expected, 2.0e-6f * std::max (1.0f, expected)) << x;
}

TEST (TomsPulseShaper, PassesAPulseDoubledOneSampleLateAndRectifiesItsTail)
{
    // The 17.5 ms coupling time constant (15 nF into 1.167 Mohm) barely droops a short pulse; its
    // falling edge swings the output resistor negative, which the rectifier removes.
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        TomsPulseShaper shaper;
        shaper.prepare ((float) fs);
        // A 1.8 ms pulse; at 44.1 kHz, (int) 79.38 gives 79 samples.
        const auto width = (int) (0.0018 * fs);
        auto samples = pulse ((int) fs / 10, width, 0.5f);
        process (shaper, samples);

        // The output lags by one sample, so sample 0 is exactly zero.
        EXPECT_EQ (samples[0], 0.0f) << fs;
        for (int n = 1; n <= width; ++n)
        {
            // RC is 1.5e-8 * 1.167e6 = 17.5 ms. At 48 kHz the last pulse sample (n = 86) gives exp
            // (-85 / 840.24), about 0.904.
            const auto droop = std::exp (-(n - 1) / (fs * 1.5e-8 * 1167000.0));
            EXPECT_NEAR (samples[(size_t) n], 2.0f * 0.5f * droop, 0.01f) << fs << " " << n;
        }
        // Sample width + 1, where the falling edge lands, is not checked; every later sample must
        // be exactly zero.
        for (size_t n = (size_t) width + 2; n < samples.size(); ++n)
            ASSERT_EQ (samples[n], 0.0f) << fs << " " << n;
    }
}

TEST (TomsPulseShaper, NeverNegative)
{
    TomsPulseShaper shaper;
    shaper.prepare (48000.0f);
    std::vector<float> samples (4800);
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = 4.0f * std::sin (0.01f * (float) n * (1.0f + 0.001f * (float) n));
    process (shaper, samples);
    for (auto s : samples)
    {
        ASSERT_TRUE (std::isfinite (s));
        ASSERT_GE (s, 0.0f);
    }
}
} // namespace tom_pulse_shaper_test

/*
 * Checks the tom resonant filter: its damping-factor curve, its small-signal gain at its own
 * frequency, its boundedness under loud input, and that reset clears the state. Settings are plain
 * fields written before prepare, which derives the coefficients (b0, a1 and others) from them.
 * processBlock filters a buffer in place, and reset clears the running state while leaving the
 * coefficients.
 */
#include "dsp/voices/tom_resonant_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tom_resonant_filter_test
{
using vamba::dsp::TomsResonantFilter;
/** Steady amplitude of the filter's answer to a sine of `amplitude` at its own frequency. */
float ringGain (float fs, float frequency, float sustain, float amplitude)
{
    TomsResonantFilter filter;
    filter.frequency = frequency;
    filter.resonance = 0.3f;
    filter.dampingInput = 1.0f - sustain;
    // prepare comes last, after every field is set, because it computes the coefficients from
    // them.
    filter.prepare (fs);

    // Four seconds lets the ring settle; only the last quarter second is measured, for example the
    // last 12000 of 192000 samples at 48 kHz.
    const auto length = (int) fs * 4;
    std::vector<float> samples ((size_t) length);
    for (int n = 0; n < length; ++n)
        samples[(size_t) n] = amplitude * (float) std::sin (2.0 * std::numbers::pi * frequency * n / fs);
    filter.processBlock (chowdsp::BufferView<float> { samples.data(), length });

    float peak = 0.0f;
    for (int n = length - (int) fs / 4; n < length; ++n)
        peak = std::max (peak, std::abs (samples[(size_t) n]));
    // The tiny test amplitude (1e-5) keeps saturation out, so peak over amplitude is the linear
    // gain.
    return peak / amplitude;
}

struct DampingCase
{
    float input, factor;
};

TEST (TomsResonantFilter, DampingFactorRunsFrom0p003To0p016)
{
    // The factor is 0.003 (16/3)^input: 0 gives 0.003, 1 gives 0.016, and 0.5 gives 0.003 sqrt
    // (16/3), about 0.00693.
    const DampingCase cases[] = { { 0.0f, 0.003f }, { 1.0f, 0.016f }, { 0.5f, 0.003f * std::sqrt (16.0f / 3.0f) } };
    for (auto [input, factor] : cases)
        EXPECT_NEAR (TomsResonantFilter::dampingFactor (input), factor, 1.0e-6f) << input;
}

struct GainCase
{
    float fs, frequency, sustain, gain;
};

TEST (TomsResonantFilter, SmallSignalGainAtItsFrequencyIsOneOverA)
{
    // Sustain 1 means a damping input of 0, so the gain is 1 / 0.003, about 333.3. Sustain 0 gives
    // 1 / 0.016 = 62.5. Each is held to within 1 %.
    const GainCase cases[] = {
        { 48000.0f, 107.25f, 1.0f, 1.0f / 0.003f },
        { 48000.0f, 107.25f, 0.0f, 62.5f },
        { 44100.0f, 165.0f, 0.0f, 62.5f },
        { 96000.0f, 165.0f, 1.0f, 1.0f / 0.003f },
    };
    for (auto [fs, frequency, sustain, gain] : cases)
        EXPECT_NEAR (ringGain (fs, frequency, sustain, 1.0e-5f), gain, 0.01f * gain) << fs << " " << frequency << " " << sustain;
}

TEST (TomsResonantFilter, LoudInputsStayBoundedByTheSaturation)
{
    TomsResonantFilter filter;
    filter.frequency = 107.25f;
    // Strong resonance with the least damping, driven by 0.1 s of a sine of amplitude 100 and then
    // silence.
    filter.resonance = 2.0f;
    filter.dampingInput = 0.0f;
    filter.prepare (48000.0f);
    std::vector<float> samples (48000);
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = n < 4800 ? 100.0f * std::sin (0.014f * (float) n) : 0.0f;
    filter.processBlock (chowdsp::BufferView<float> { samples.data(), (int) samples.size() });
    for (auto s : samples)
        ASSERT_TRUE (std::isfinite (s));
    // The last sample falls below the peak, so the ring dies away instead of sustaining.
    EXPECT_LT (std::abs (samples.back()), std::abs (*std::max_element (samples.begin(), samples.end())));
}

TEST (TomsResonantFilter, ResetClearsTheStateAndKeepsTheSettings)
{
    TomsResonantFilter filter;
    filter.frequency = 200.0f;
    filter.dampingInput = 0.25f;
    filter.prepare (48000.0f);
    // The coefficients are copied before processing, so reset can be shown to leave them
    // unchanged.
    const auto b0 = filter.b0, a1 = filter.a1;

    std::vector<float> samples (64, 1.0f);
    filter.processBlock (chowdsp::BufferView<float> { samples.data(), 64 });
    filter.reset();
    EXPECT_EQ (filter.b0, b0);
    EXPECT_EQ (filter.a1, a1);

    std::vector<float> silence (8, 0.0f);
    // With the state cleared, silent input must give exactly zero output.
    filter.processBlock (chowdsp::BufferView<float> { silence.data(), 8 });
    for (auto s : silence)
        EXPECT_EQ (s, 0.0f);
}
} // namespace tom_resonant_filter_test

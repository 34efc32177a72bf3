/*
 * Checks the fourth-order Butterworth low-pass in three ways. Its measured gain must follow -10
 * log10 (1 + W^8) at the pre-warped frequency ratio and be -3.01 dB at the cutoff. Its channels
 * must keep separate state, and its output must stay bounded when the cutoff lies above Nyquist.
 */
#include "dsp/kit/filters/butterworth_lowpass4.h"
#include "testing/filter_response.h"

#include <gtest/gtest.h>

#include <cmath>

namespace filters_butterworth_test
{
TEST (ButterworthLowpass4, IsThreeDecibelsDownAtTheCornerAndFollowsTheButterworthCurve)
{
    struct Case { double sampleRate; float cutoff; double frequency; };
    constexpr Case cases[] = {
        { 44100.0, 4000.0f, 4000.0 },
        { 96000.0, 4000.0f, 4000.0 },
        { 44100.0, 20000.0f, 20000.0 },
        { 96000.0, 20000.0f, 20000.0 },
        { 44100.0, 4000.0f, 8000.0 },
        { 96000.0, 8000.0f, 4000.0 },
        { 96000.0, 4000.0f, 16000.0 },
    };
    for (auto [rate, cutoff, frequency] : cases)
    {
        chowdsp::ButterworthLowpass4 filter;
        filter.prepare ((float) rate);
        filter.setCutoffFrequency (cutoff);
        const auto W = vamba::test::warped_ratio (frequency, cutoff, rate);
        // At the corner W = 1, so 1 + 1 = 2 gives -3.0103 dB. At W = 2 the curve gives -10 log10
        // (257), about -24.1 dB.
        const auto expected = -10.0 * std::log10 (1.0 + std::pow (W, 8.0));
        const auto measured = vamba::test::measured_gain_db ([&] (float x) { return filter.processSample (x); }, frequency, rate);
        EXPECT_NEAR (measured, expected, 0.02) << cutoff << " Hz at " << rate << ", f " << frequency;
        if (frequency == cutoff)
        {
            EXPECT_NEAR (measured, -3.0103, 0.02);
        }
    }
}

TEST (ButterworthLowpass4, ChannelsKeepTheirOwnState)
{
    chowdsp::ButterworthLowpass4 filter;
    filter.prepare (48000.0f);
    filter.setCutoffFrequency (5000.0f);
    float left[32] {}, right[32] {};
    left[0] = 1.0f;
    float* channels[] = { left, right };
    // An impulse fed only to the left channel must leave every right-channel sample at zero.
    filter.processBlock (chowdsp::BufferView<float> { channels, 2, 32 });
    EXPECT_NE (left[3], 0.0f);
    for (auto y : right)
        EXPECT_EQ (y, 0.0f);
}

TEST (ButterworthLowpass4, StaysBoundedWhenAskedForACutoffAboveNyquist)
{
    constexpr double rate = 32000.0;
    chowdsp::ButterworthLowpass4 filter;
    filter.prepare ((float) rate);
    // 20 kHz is above the 16 kHz Nyquist of a 32 kHz rate. The test only requires the peak of the
    // noise response to stay below 4.
    filter.setCutoffFrequency (20000.0f);
    EXPECT_LT (vamba::test::peak_on_noise ([&] (float x) { return filter.processSample (x); }, rate), 4.0f);
}
} // namespace filters_butterworth_test

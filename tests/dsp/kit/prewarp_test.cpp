/*
 * Checks that clamp_cutoff limits a cutoff to 49 % of the sample rate and leaves lower ones alone,
 * and that prewarp_tan returns a finite, positive tan(π · clamped cutoff / rate).
 */
#include "dsp/kit/filters/prewarp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace prewarp_test
{
TEST (Prewarp, ClampsOnlyCutoffsAboveFortyNinePercentOfTheRate)
{
    struct Case { float cutoff, rate, expectedCutoff; };
    constexpr Case cases[] = {
        { 1000.0f, 48000.0f, 1000.0f },
        { 20000.0f, 44100.0f, 20000.0f },   // untouched at 44.1 kHz
        { 20000.0f, 32000.0f, 15680.0f },   // 0.49 x 32 kHz
        { 22050.0f, 44100.0f, 21609.0f },
    };
    for (auto [cutoff, rate, expected] : cases)
    {
        EXPECT_FLOAT_EQ (vamba::dsp::clamp_cutoff (cutoff, rate), expected) << cutoff << " at " << rate;
        const auto k = vamba::dsp::prewarp_tan (cutoff, rate);
        EXPECT_TRUE (std::isfinite (k) && k > 0.0f);
        // Comparing against the clamped cutoff shows the tangent uses it, so 22050 Hz at 44.1 kHz
        // stays clear of tan(π/2).
        EXPECT_NEAR (k, std::tan (std::numbers::pi_v<float> * expected / rate), 1.0e-4f * k);
    }
}
} // namespace prewarp_test

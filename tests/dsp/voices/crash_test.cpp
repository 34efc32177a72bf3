/*
 * Tests the crash voice alone and through a prepared rig. It covers the pad pulse's height and
 * length at three rates, the comb's pitch-to-delay map, the comb's bounded state at full feedback,
 * and the resonance-to-feedback map. It also covers the envelope-stepped low-pass sweep against a
 * reference filter, and stability under extreme settings at low rates. The fixture supplies `rig`,
 * `voice` and `params` for a crash voice. The comb and sweep tests build their own comb, sweep and
 * filter objects and bypass the rig.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/voices/crash.h"
#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"
#include "tests/dsp/voices/voice_checks.h"

namespace crash_test
{
using namespace vamba;
using test::setParameter;
namespace checks = test::voice_checks;

// Each test gets a fresh crash voice and its params from the VoiceUnderTest base, built for
// Voice::Crash.
struct CrashTest : ::testing::Test, test::VoiceUnderTest<dsp::CrashVoice, dsp::CrashParams>
{
    CrashTest() : VoiceUnderTest (Voice::Crash) {}
};

TEST_F (CrashTest, PadPressAtVelocity64HasItsHeightAndThePulseWidthOfTheControl)
{
    struct Case
    {
        double fs;
        int length; // trunc (1.8 ms x fs)
    };
    // Worked lengths: 44100 × 0.0018 = 79.38 → 79, 48000 × 0.0018 = 86.4 → 86, 96000 × 0.0018 =
    // 172.8 → 172.
    constexpr Case cases[] = { { 44100.0, 79 }, { 48000.0, 86 }, { 96000.0, 172 } };
    for (auto [fs, length] : cases)
    {
        rig.prepare (fs, 512); // its warm-up block sets the width, which the trigger takes from the next block
        // The expected height fits 0.5 + 0.5 × (64/127)² = 0.5 + 0.1270 ≈ 0.6270; the length is
        // compared exactly, in samples.
        const auto [height, measured] = checks::padPulse (voice);
        EXPECT_NEAR (height, 0.6270f, 1.0e-4f) << "floor sqrt 0.25 raised by (64/127)^2";
        EXPECT_EQ (measured, length) << fs;
    }
}

TEST_F (CrashTest, CombDelayFollowsPitchWithinItsLine)
{
    struct Case
    {
        float frequency, fs, delay;
    };
    // These cases fit fs / frequency clamped to 1…127 samples: 48000/10000 = 4.8, 48000/60000 =
    // 0.8 → 1, 96000/1700 ≈ 56.47.
    constexpr Case cases[] = {
        { 300.0f, 48000.0f, 127.0f },    // 160 samples asked, the line holds 127
        { 48000.0f / 127.0f, 48000.0f, 127.0f },
        { 10000.0f, 48000.0f, 4.8f },
        { 60000.0f, 48000.0f, 1.0f },    // above fs: the shortest delay
        { 1700.0f, 96000.0f, 56.470589f },
    };
    for (auto [frequency, fs, delay] : cases)
        EXPECT_NEAR (dsp::CrashComb::delayFor (frequency, fs), delay, 1.0e-4f) << frequency << " " << fs;

    // Four taps from the last read position (127 + a fraction) reach sample 130: the doubled circle holds them.
    EXPECT_GE (voice.getComb().getLine().size(), 132u);
    // The control spans 300 Hz to 10 kHz, so at 48 kHz its low end already asks for more than the
    // 127 samples the line holds.
    EXPECT_NEAR (params.comb_freq_range.convertFrom0to1 (0.0f), 300.0f, 1.0e-3f);
    EXPECT_NEAR (params.comb_freq_range.convertFrom0to1 (1.0f), 10000.0f, 1.0e-2f);
}

TEST_F (CrashTest, CombStaysInsideUnitAtTheHighestFeedback)
{
    dsp::CrashComb comb;
    // The highest feedback the resonance map gives, applied to every sample of the block.
    std::vector<float> feedback (512, dsp::CrashVoice::feedbackFor (1.0f));
    for (const auto delay : { 1.0f, 4.8f, 126.5f, 127.0f })
    {
        for (int b = 0; b < 50; ++b)
        {
            // Two blocks of a 40-unit burst, then 48 silent blocks to let the feedback ring; the
            // same comb carries its state from one delay to the next without a reset.
            std::vector<float> block (512, b < 2 ? 40.0f : 0.0f);
            comb.process (block.data(), feedback.data(), 512, delay);
            for (auto y : block)
                ASSERT_TRUE (std::isfinite (y)) << delay;
        }
        // However loud the input, every stored sample stays strictly inside (-1, 1).
        for (auto s : comb.getLine())
        {
            EXPECT_LT (s, 1.0f) << delay;
            EXPECT_GT (s, -1.0f) << delay;
        }
        const auto& line = comb.getLine();
        // Samples 0–127 must equal 128–255, so a read that starts near the circle's end can run on
        // into the second copy without wrapping.
        for (size_t i = 0; i < 128; ++i)
            EXPECT_EQ (line[i], line[i + 128]) << "both copies hold the same circle";
    }
}

TEST_F (CrashTest, CombFeedbackMapsResonance)
{
    struct Case
    {
        float resonance, feedback;
    };
    // The cases fit a linear map, 0.1 + 0.895 × resonance: 0.36 gives 0.1 + 0.3222 = 0.4222.
    constexpr Case cases[] = { { 0.0f, 0.1f }, { 0.36f, 0.4222f }, { 1.0f, 0.995f } };
    for (auto [resonance, expected] : cases)
        EXPECT_NEAR (dsp::CrashVoice::feedbackFor (resonance), expected, 1.0e-6f) << resonance;

    // A silent crash takes a new resonance at once.
    rig.prepare (48000.0, 256);
    setParameter (*params.resonance, 1.0f);
    rig.render (256);
    // After one block the smoother sits at the target with no ramp left, rather than gliding there
    // over later blocks.
    EXPECT_NEAR (voice.getFeedbackSmoother().getCurrentValue(), 0.995f, 1.0e-6f);
    EXPECT_FALSE (voice.getFeedbackSmoother().isSmoothing());
}

TEST_F (CrashTest, SweepFiltersSeventySamplesInStretchesOf32_32And6)
{
    // Envelope values at 0, 32 and 64 give three cutoffs; every other value is ignored.
    std::vector<float> envelope (70, 0.3f);
    envelope[0] = 1.0f;  // min (1, 1) -> 20000 Hz
    envelope[32] = 0.8f; // 0.8^4 = 0.4096
    envelope[64] = 0.5f; // 0.5^4 = 0.0625
    const auto fourth = [] (float v) { return (v * v) * (v * v); };
    const float cutoffs[] = { params.sweep_cutoff_range.convertFrom0to1 (1.0f),
                              params.sweep_cutoff_range.convertFrom0to1 (fourth (0.8f)),
                              params.sweep_cutoff_range.convertFrom0to1 (fourth (0.5f)) };
    // Each cutoff holds for the stretch starting at its envelope index: samples 0–31, 32–63 and
    // 64–69.
    constexpr int stretches[][2] = { { 0, 32 }, { 32, 32 }, { 64, 6 } };
    EXPECT_NEAR (cutoffs[0], 20000.0f, 0.01f);

    std::vector<float> input (70);
    for (size_t n = 0; n < input.size(); ++n)
        input[n] = std::sin (0.7f * (float) n) + ((n % 3) == 0 ? 0.5f : -0.25f);

    dsp::CrashSweepLowpass sweep;
    sweep.filter.prepare (48000.0);
    sweep.filter.setQValue (2.0f);
    auto swept = input;
    // The output is compared bit for bit with a reference filter retuned by hand at 0, 32 and 64.
    // Any other update point or cutoff arithmetic fails the exact comparison below.
    sweep.process (swept.data(), envelope.data(), 70, params.sweep_cutoff_range);

    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Lowpass, 1> reference;
    reference.prepare (48000.0);
    auto expected = input;
    for (size_t s = 0; s < 3; ++s)
    {
        reference.setCutoffAndQ (cutoffs[s], 2.0f);
        reference.processBlock (expected.data() + stretches[s][0], stretches[s][1]);
    }
    EXPECT_EQ (swept, expected);
    // After the block the filter keeps the last stretch's cutoff.
    EXPECT_FLOAT_EQ (sweep.filter.getCutoffFrequency(), cutoffs[2]);
}

TEST_F (CrashTest, ExtremeSettingsStayFiniteAtLowRates)
{
    // Every control is pushed to an extreme at once. At 16 kHz a low cut of 8 kHz sits exactly at
    // Nyquist.
    setParameter (*params.low_cut, 8000.0f);
    setParameter (*params.noise_q, 5.0f);
    setParameter (*params.resonance, 1.0f);
    setParameter (*params.noise_scale, 10.0f);
    setParameter (*params.pitch, 1.0f);
    setParameter (*params.warp, 1.0f);
    for (const auto rate : { 16000.0, 22050.0 })
    {
        const auto life = checks::renderOneHit (rig, rate, 333, false);
        // A single hit must stay finite, peak below 2 and die away to silence.
        EXPECT_TRUE (life.finite) << rate;
        EXPECT_LT (life.peak, 2.0f) << rate;
        EXPECT_TRUE (life.silentAfterwards) << rate;
    }
}
} // namespace crash_test

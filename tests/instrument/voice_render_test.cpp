/*
 * Tests the render helpers: the file name built from voice, preset and local time, the fade
 * length, and the gain curve of the fade-out. The cases give inputs next to the exact expected
 * output.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "instrument/voice_render.h"
#include "instrument/voice_render_file.h"

namespace vamba::test
{
namespace voice_render_test
{
    /** 3 March 2026, 9:05:07 local time. */
    const juce::Time example_time { 2026, 2, 3, 9, 5, 7, 0, true };

TEST (VoiceRenderFileName, NamesTheVoiceItsPresetAndTheLocalTimeAsALegalName)
{
    struct Case
    {
        const char* voice;
        const char* preset;
        juce::Time time;
        const char* name;
    };
    // The JUCE month argument is zero-based, so 11 shows as month 12. The hour is unpadded (0
    // gives "0"), and characters such as : / ? are dropped from the preset, so "a:b/c?…" becomes
    // "abc".
    const Case cases[] = {
        { "kick a", "init", example_time, "Vamba_kick a_init2026-03-03_90507.wav" },
        { "hat op", "", juce::Time (2026, 11, 31, 23, 59, 59, 0, true), "Vamba_hat op_2026-12-31_235959.wav" },
        { "clap", "a:b/c?\"#@,;<>*^|\\", juce::Time (2026, 0, 2, 0, 0, 5, 0, true), "Vamba_clap_abc2026-01-02_00005.wav" },
    };
    for (const auto& [voice, preset, time, name] : cases)
        EXPECT_EQ (voice_render_file_name (voice, preset, time), juce::String (name)) << name;
}

TEST (VoiceRenderFade, IsAQuarterOfTheRenderUpTo2048Samples)
{
    struct Case
    {
        int length, fade;
    };
    // Each fade is min(length / 4, 2048): for example 4800 gives 1200, and 16800 would give 4200,
    // which is capped to 2048.
    constexpr Case cases[] = { { 4800, 1200 }, { 7680, 1920 }, { 8192, 2048 }, { 16800, 2048 }, { 480000, 2048 } };
    for (auto [length, fade] : cases)
        EXPECT_EQ (render_fade_length (length), fade) << length;
}

TEST (VoiceRenderFade, LeavesTheFirstFadedSampleAndScalesTheLastBySqrtOfOneOverF)
{
    struct Case
    {
        int length, fade;
    };
    constexpr Case cases[] = { { 4800, 1200 }, { 8192, 2048 } };
    for (auto [length, fade] : cases)
    {
        juce::AudioBuffer<float> buffer (2, length);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, length);

        // The buffer is all ones, so each sample after the fade equals the gain applied at that
        // position.
        fade_out_render (buffer, length);
        for (int ch = 0; ch < 2; ++ch)
        {
            // The sample just before the fade and the first faded sample keep gain 1.
            EXPECT_EQ (buffer.getSample (ch, length - fade - 1), 1.0f) << length;
            EXPECT_EQ (buffer.getSample (ch, length - fade), 1.0f) << length;
            // The checks fit a gain of sqrt((fade − k) / fade) at the k-th faded sample: with fade
            // 1200 the last sample is about 0.0289, and the middle sample is about 0.707.
            EXPECT_NEAR (buffer.getSample (ch, length - 1), std::sqrt (1.0f / (float) fade), 1.0e-4f) << length;
            EXPECT_NEAR (buffer.getSample (ch, length - fade / 2), std::sqrt (0.5f), 1.0e-3f) << length;
        }
    }
}
} // namespace voice_render_test
} // namespace vamba::test

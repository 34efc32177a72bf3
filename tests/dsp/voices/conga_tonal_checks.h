#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "dsp/voices/drum_voice.h"
#include "tests/dsp/voices/voice_fixture.h"
#include "tests/support/alloc_counter.h"

/** Checks shared by the conga and tonal voice tests. */
namespace vamba::test::conga_tonal
{
inline float peakOf (const std::vector<float>& x)
{
    float peak = 0.0f;
    for (auto v : x)
        peak = std::max (peak, std::abs (v));
    return peak;
}

/** One hard hit at each rate: the output stays finite and below `bound`, sounds for at least the
    hold, and the voice falls silent within `maxSeconds` and stays so. `makeVoice` gives a fresh
    owner with a `rig` member. */
template <typename MakeVoice>
void expectSoundsForItsHoldThenSilence (MakeVoice makeVoice, bool runEffects, float bound, double maxSeconds)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        auto owner = makeVoice();
        auto& rig = owner->rig;
        constexpr int blockSize = 480;
        rig.prepare (fs, blockSize);
        rig.press (127);

        const auto holdBlocks = (int) std::ceil (dsp::DrumVoice::holdSeconds * fs / blockSize);
        const auto maxBlocks = (int) (maxSeconds * fs / blockSize);
        int block = 0;
        float peak = 0.0f;
        for (; block < maxBlocks; ++block)
        {
            if (! rig.render (blockSize, 0, runEffects).first)
                break;
            for (auto v : rig.output())
            {
                ASSERT_TRUE (std::isfinite (v)) << fs;
                peak = std::max (peak, std::abs (v));
            }
        }
        EXPECT_GE (block, holdBlocks) << fs;
        EXPECT_LT (block, maxBlocks) << "still sounding at " << fs;
        EXPECT_LT (peak, bound) << fs;
        EXPECT_GT (peak, 0.05f) << fs;
        for (int more = 0; more < 20; ++more)
            ASSERT_FALSE (rig.render (blockSize, 0, runEffects).first) << fs;
    }
}

/** A dense train of hits allocates nothing, rendering or resetting. */
inline void expectHitTrainAllocatesNothing (VoiceRig& rig)
{
    rig.prepare (48000.0, 512);
    AllocationCounter counter;
    for (int block = 0; block < 200; ++block)
    {
        if (block % 12 == 0)
            rig.press (127);
        if (block % 50 == 7)
            rig.noteOn (60, 100, 90);
        rig.render (512);
    }
    rig.voice.reset (rig.arena());
    EXPECT_EQ (counter.count(), 0u);
}

/** A few hits at 48 kHz, 250 ms apart, alternately loud and soft, through the chain. */
inline std::vector<float> renderHits (VoiceRig& rig, int numHits, double seconds)
{
    rig.prepare (48000.0, 480);
    rig.voice.velocityParams = { dsp::Velocity_Mode::On, 0.25f, 1.0f };
    std::vector<float> out;
    for (int b = 0; b < (int) (seconds * 100.0); ++b)
    {
        if (b % 25 == 0 && b / 25 < numHits)
            rig.press (b / 25 % 2 == 0 ? 127 : 64);
        const auto sounded = rig.render (480).first;
        const auto block = sounded ? rig.output() : std::vector<float> (480, 0.0f);
        out.insert (out.end(), block.begin(), block.end());
    }
    return out;
}

/** Writes `samples` as a 32-bit float mono WAV into $VAMBA_VOICE_RENDER_DIR, when that is set. */
inline void writeRenderIfAsked (const std::string& fileName, const std::vector<float>& samples, double sampleRate)
{
    const auto* folder = std::getenv ("VAMBA_VOICE_RENDER_DIR");
    if (folder == nullptr)
        return;

    const auto file = juce::File (folder).getChildFile (fileName);
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 1, 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    const float* channels[] = { samples.data() };
    writer->writeFromFloatArrays (channels, 1, (int) samples.size());
}
} // namespace vamba::test::conga_tonal

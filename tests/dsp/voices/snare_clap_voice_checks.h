#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "dsp/voices/drum_voice.h"
#include "tests/dsp/voices/voice_fixture.h"
#include "tests/support/alloc_counter.h"

/** Checks every voice on the clap/snare effect chain shares: one hit's life at a sample rate,
    the chain's calibration groups, no heap memory over a hit train, and an optional WAV of a few
    hits for listening and looking (written only when VAMBA_VOICE_RENDER_DIR names a folder). */
namespace vamba::test::snare_clap
{
struct HitLife
{
    std::vector<float> samples;
    int soundingSamples = 0;
    bool finite = true;
    float peak = 0.0f;
    bool silentAfterwards = false;
};

/** Prepares the voice, presses its pad once (velocity 127) and renders until it falls silent
    (at most `maxSeconds`), then eight more blocks. */
inline HitLife renderOneHit (VoiceRig& rig, double sampleRate, int blockSize, bool runEffects, double maxSeconds = 4.0)
{
    rig.prepare (sampleRate, blockSize);
    rig.voice.velocityParams = { dsp::Velocity_Mode::On, 0.25f, 1.0f };
    rig.press (127);

    HitLife life;
    const auto maxBlocks = static_cast<int> (maxSeconds * sampleRate / blockSize);
    for (int b = 0; b < maxBlocks; ++b)
    {
        if (! rig.render (blockSize, 0, runEffects).first)
            break;
        life.soundingSamples += blockSize;
        for (auto x : rig.output())
        {
            life.finite = life.finite && std::isfinite (x);
            life.peak = std::max (life.peak, std::abs (x));
            life.samples.push_back (x);
        }
    }

    life.silentAfterwards = true;
    for (int b = 0; b < 8; ++b)
        life.silentAfterwards = life.silentAfterwards && ! rig.render (blockSize, 0, runEffects).first && rig.peak() == 0.0f;
    return life;
}

struct GroupShape
{
    std::string_view name;
    size_t count;
};

/** Disperser, exciter, saturation, transient shaper, compressor and filter, in chain order. */
inline void expectSnareClapChainGroups (const dsp::DrumVoice& voice)
{
    static constexpr GroupShape expected[] = { { "Dispersion", 2 }, { "Exciter", 2 }, { "Saturation", 2 },
                                               { "Transient Shaper", 3 }, { "Compressor", 2 }, { "Filter", 3 } };
    ASSERT_NE (voice.effectsChain.get(), nullptr);
    const auto groups = voice.effectsChain->getTweakParams();
    ASSERT_EQ (groups.size(), std::size (expected));
    for (size_t g = 0; g < groups.size(); ++g)
    {
        EXPECT_EQ (groups[g].name, expected[g].name) << g;
        EXPECT_EQ (groups[g].params.size(), expected[g].count) << expected[g].name;
    }
}

struct VoiceGroup
{
    std::string_view name;
    std::vector<std::string_view> ids;
};

inline void expectVoiceGroups (const dsp::DrumVoice& voice, const std::vector<VoiceGroup>& expected)
{
    const auto groups = voice.getVoiceTweakParameters();
    ASSERT_EQ (groups.size(), expected.size());
    for (size_t g = 0; g < expected.size(); ++g)
    {
        EXPECT_EQ (groups[g].name, expected[g].name);
        ASSERT_EQ (groups[g].params.size(), expected[g].ids.size()) << expected[g].name;
        for (size_t p = 0; p < expected[g].ids.size(); ++p)
            EXPECT_EQ (groups[g].params[p]->paramID, juce::String (expected[g].ids[p].data())) << expected[g].name << " " << p;
    }
}

inline void expectHumanisedParameters (const dsp::DrumVoice& voice, const std::vector<std::string_view>& ids)
{
    const auto params = voice.getVoiceParameters();
    for (size_t p = 0; p < params.size(); ++p)
    {
        ASSERT_NE (params[p], nullptr) << p;
        EXPECT_EQ (params[p]->paramID, juce::String (ids[p].data())) << p;
    }
}

/** The pulse a pad press at velocity 64 writes with velocity mode on and low trigger 0.25:
    its height and its length in samples. */
inline std::pair<float, int> padPulse (dsp::DrumVoice& voice, int blockSize = 512)
{
    voice.velocityParams = { dsp::Velocity_Mode::On, 0.25f, 1.0f };
    voice.trigger->pendingVelocity.store (64);
    std::vector<float> block ((size_t) blockSize, 0.0f);
    juce::MidiBuffer midi;
    voice.processTrigger (chowdsp::BufferView<float> { block.data(), blockSize }, 0, midi);
    const auto length = (int) std::count_if (block.begin(), block.end(), [] (float x) { return x != 0.0f; });
    return { block[0], length };
}

/** A hit every 125 ms for two seconds, pad presses and MIDI notes mixed, through the chain. */
inline void expectNoHeapMemoryOverHitTrain (VoiceRig& rig, int note)
{
    rig.prepare (48000.0, 480);
    rig.voice.velocityParams = { dsp::Velocity_Mode::On, 0.25f, 1.0f };
    AllocationCounter counter;
    for (int b = 0; b < 200; ++b)
    {
        if (b % 25 == 0)
            rig.press();
        if (b % 25 == 12)
            rig.noteOn (note, 300, 100);
        rig.render (480);
    }
    rig.voice.reset (rig.arena());
    EXPECT_EQ (counter.count(), 0u);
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

/** A few hits of the voice at 48 kHz, 125 ms apart, through its chain. */
inline std::vector<float> renderHits (VoiceRig& rig, int numHits, double seconds)
{
    rig.prepare (48000.0, 480);
    rig.voice.velocityParams = { dsp::Velocity_Mode::On, 0.25f, 1.0f };
    std::vector<float> out;
    const auto numBlocks = (int) (seconds * 100.0);
    for (int b = 0; b < numBlocks; ++b)
    {
        if (b % 25 == 0 && b / 25 < numHits)
            rig.press (b / 25 % 2 == 0 ? 127 : 64);
        const auto sounded = rig.render (480).first;
        const auto block = sounded ? rig.output() : std::vector<float> (480, 0.0f);
        out.insert (out.end(), block.begin(), block.end());
    }
    return out;
}
} // namespace vamba::test::snare_clap

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "dsp/voices/drum_voice.h"
#include "testing/voice_fixture.h"

/** What the voice tests do alike: listen to one hit's life, read the pad pulse, render a few hits,
    and write a WAV of them for listening and looking (only when VAMBA_VOICE_RENDER_DIR names a
    folder). The checks every voice shares live in every_voice_test.cpp. */
namespace vamba::test::voice_checks
{
struct HitLife
{
    std::vector<float> samples;
    int soundingSamples = 0;
    bool finite = true;
    float peak = 0.0f;
    /** A block came back silent before the listening time ran out. */
    bool fellSilent = false;
    /** The blocks after that stayed silent: nothing rendered, no peak published, not active. */
    bool silentAfterwards = false;
};

/** Presses the pad of a prepared voice at `velocity` and renders blocks until one comes back
    silent or `maxSeconds` (rounded up to whole blocks) have passed; then `silentBlocks` more
    blocks, which must all stay silent. */
inline HitLife listenToOneHit (VoiceRig& rig, double sampleRate, int blockSize, int velocity, bool runEffects, double maxSeconds, int silentBlocks = 0)
{
    rig.press (velocity);
    HitLife life;
    const auto maxBlocks = (int) std::ceil (maxSeconds * sampleRate / blockSize);
    for (int b = 0; b < maxBlocks; ++b)
    {
        if (! rig.render (blockSize, 0, runEffects).first)
        {
            life.fellSilent = true;
            break;
        }
        life.soundingSamples += blockSize;
        for (auto x : rig.output())
        {
            life.finite = life.finite && std::isfinite (x);
            life.peak = std::max (life.peak, std::abs (x));
            life.samples.push_back (x);
        }
    }

    life.silentAfterwards = life.fellSilent;
    for (int b = 0; b < silentBlocks; ++b)
        life.silentAfterwards = life.silentAfterwards && ! rig.render (blockSize, 0, runEffects).first && rig.peak() == 0.0f && ! rig.active();
    return life;
}

/** Prepares the voice, turns velocity on (low trigger 0.25) and listens to a hit at velocity 127. */
inline HitLife renderOneHit (VoiceRig& rig, double sampleRate, int blockSize, bool runEffects = true, double maxSeconds = 4.0, int silentBlocks = 8)
{
    rig.prepare (sampleRate, blockSize);
    rig.voice.velocityParams = { dsp::Velocity_Mode::On, 0.25f, 1.0f };
    return listenToOneHit (rig, sampleRate, blockSize, 127, runEffects, maxSeconds, silentBlocks);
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

/** A few hits at 48 kHz (dry when `runEffects` is false), `spacingSeconds` apart, alternately at
    velocity 127 and 64. */
inline std::vector<float> renderHits (VoiceRig& rig, int numHits, double spacingSeconds, double seconds, bool runEffects = true)
{
    rig.prepare (48000.0, 480);
    rig.voice.velocityParams = { dsp::Velocity_Mode::On, 0.25f, 1.0f };
    std::vector<float> out;
    const auto blocksPerHit = (int) (spacingSeconds * 100.0);
    const auto numBlocks = (int) (seconds * 100.0);
    for (int b = 0; b < numBlocks; ++b)
    {
        if (b % blocksPerHit == 0 && b / blocksPerHit < numHits)
            rig.press (b / blocksPerHit % 2 == 0 ? 127 : 64);
        const auto sounded = rig.render (480, 0, runEffects).first;
        const auto block = sounded ? rig.output() : std::vector<float> (480, 0.0f);
        out.insert (out.end(), block.begin(), block.end());
    }
    return out;
}

/** Writes `samples` as a 32-bit float mono WAV into $VAMBA_VOICE_RENDER_DIR, when that is set;
    for listening to and looking at the voices, not for checking. */
inline void writeRenderIfAsked (const std::string& fileName, const std::vector<float>& samples, double sampleRate)
{
    const auto* folder = std::getenv ("VAMBA_VOICE_RENDER_DIR");
    if (folder == nullptr || samples.empty())
        return;

    const auto file = juce::File (folder).getChildFile (fileName);
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, 1, 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    const float* channels[] = { samples.data() };
    writer->writeFromFloatArrays (channels, 1, (int) samples.size());
}
} // namespace vamba::test::voice_checks

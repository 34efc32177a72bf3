#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>

#include "dsp/voices/drum_voice.h"
#include "testing/voice_fixture.h"
#include "tests/support/alloc_counter.h"

/** Checks every drum voice test makes alike: one hit's life at a sample rate, the pad pulse,
    calibration groups and humanised targets, no heap memory over a hit train, and an optional
    WAV of a few hits for listening and looking (written only when VAMBA_VOICE_RENDER_DIR names
    a folder). Family headers add only what their voices alone share. */
namespace vamba::test::voice_checks
{
inline float peakOf (const std::vector<float>& x)
{
    float peak = 0.0f;
    for (auto v : x)
        peak = std::max (peak, std::abs (v));
    return peak;
}

struct HitLife
{
    std::vector<float> samples;
    int soundingSamples = 0;
    bool finite = true;
    float peak = 0.0f;
    bool silentAfterwards = false;
};

/** Prepares the voice, presses its pad (velocity 127, velocity mode on, low trigger 0.25) and
    renders until it falls silent (at most `maxSeconds`), then `silentBlocks` more blocks that
    must all stay silent. */
inline HitLife renderOneHit (VoiceRig& rig, double sampleRate, int blockSize, bool runEffects = true, double maxSeconds = 4.0,
                             int silentBlocks = 8)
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
    for (int b = 0; b < silentBlocks; ++b)
        life.silentAfterwards = life.silentAfterwards && ! rig.render (blockSize, 0, runEffects).first && rig.peak() == 0.0f;
    return life;
}

/** One hit at each of 44.1, 48 and 96 kHz, dry and through the chain: finite, the dry model
    within `dryBound` and the chain's output below the voice's guard, audible, sounding at least
    the hold, silent afterwards within `maxSeconds`. */
inline void expectHitLives (VoiceRig& rig, float dryBound, double maxSeconds = 4.0)
{
    for (auto runEffects : { false, true })
        for (auto sampleRate : { 44100.0, 48000.0, 96000.0 })
        {
            const auto life = renderOneHit (rig, sampleRate, 512, runEffects, maxSeconds);
            EXPECT_TRUE (life.finite) << sampleRate << " " << runEffects;
            EXPECT_LE (life.peak, runEffects ? 0.5f * dsp::DrumVoice::guardLimit : dryBound) << sampleRate << " " << runEffects;
            EXPECT_GT (life.peak, 0.01f) << sampleRate << " " << runEffects;
            EXPECT_GE (life.soundingSamples, (int) (dsp::DrumVoice::holdSeconds * sampleRate)) << sampleRate << " " << runEffects;
            EXPECT_LT (life.soundingSamples, (int) (maxSeconds * sampleRate) - 512) << sampleRate << " " << runEffects;
            EXPECT_TRUE (life.silentAfterwards) << sampleRate << " " << runEffects;
        }
}

/** One hard hit at each rate in 480-sample blocks: the output stays finite and below `bound`,
    sounds for at least the hold, and the voice falls silent within `maxSeconds` and stays so for
    twenty blocks. `makeVoice` gives a fresh owner with a `rig` member. */
template <typename MakeVoice>
void expectSoundsForItsHoldThenSilence (MakeVoice makeVoice, bool runEffects, float bound, double maxSeconds)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        auto owner = makeVoice();
        constexpr int blockSize = 480;
        const auto life = renderOneHit (owner->rig, fs, blockSize, runEffects, maxSeconds, 20);
        const auto holdBlocks = (int) std::ceil (dsp::DrumVoice::holdSeconds * fs / blockSize);
        const auto maxBlocks = (int) (maxSeconds * fs / blockSize);
        const auto soundingBlocks = life.soundingSamples / blockSize;
        EXPECT_TRUE (life.finite) << fs;
        EXPECT_GE (soundingBlocks, holdBlocks) << fs;
        EXPECT_LT (soundingBlocks, maxBlocks) << "still sounding at " << fs;
        EXPECT_LT (life.peak, bound) << fs;
        EXPECT_GT (life.peak, 0.05f) << fs;
        EXPECT_TRUE (life.silentAfterwards) << fs;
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
    ASSERT_EQ (params.size(), ids.size());
    for (size_t p = 0; p < params.size(); ++p)
    {
        ASSERT_NE (params[p], nullptr) << p;
        EXPECT_EQ (params[p]->paramID, juce::String (ids[p].data())) << p;
    }
}

/** A hit every 125 ms for two seconds, pad presses and MIDI notes mixed, through the chain;
    rendering and resetting take no heap memory. */
inline void expectNoHeapMemoryOverHitTrain (VoiceRig& rig, int note)
{
    rig.voice.trigger->midiEnabled = true;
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

/** Frequency of the strongest spectral line of `samples` between `lowHz` and `highHz`, by a
    Hann-windowed DFT scan in 1 Hz steps, refined in 0.01 Hz steps around the peak. */
inline double strongestFrequency (const std::vector<float>& samples, double sampleRate, double lowHz, double highHz)
{
    const auto n = samples.size();
    auto magnitudeAt = [&] (double f) {
        double re = 0.0, im = 0.0;
        const auto w = 2.0 * juce::MathConstants<double>::pi * f / sampleRate;
        for (size_t i = 0; i < n; ++i)
        {
            const auto hann = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) i / (double) (n - 1));
            re += hann * samples[i] * std::cos (w * (double) i);
            im -= hann * samples[i] * std::sin (w * (double) i);
        }
        return re * re + im * im;
    };
    double best = lowHz, bestMagnitude = -1.0;
    for (double f = lowHz; f <= highHz; f += 1.0)
        if (const auto m = magnitudeAt (f); m > bestMagnitude)
            bestMagnitude = m, best = f;
    const auto centre = best;
    for (double f = centre - 1.0; f <= centre + 1.0; f += 0.01)
        if (const auto m = magnitudeAt (f); m > bestMagnitude)
            bestMagnitude = m, best = f;
    return best;
}
} // namespace vamba::test::voice_checks

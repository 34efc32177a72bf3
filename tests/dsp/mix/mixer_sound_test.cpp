#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "testing/mixer_rig.h"
#include "testing/set_parameter.h"
#include "tests/support/sound_measures.h"

/** How the mixer levels, pans and ducks a voice, held to its formulas. A voice block x comes out as

        left = x trim gain sqrt (1 - p),  right = x trim gain sqrt (1 + p)

    (the constant-power pan sqrt2 sqrt (1 - q), sqrt2 sqrt (q) with q = (p + 1) / 2), where the trim
    is the voice's fixed level in dB and the gain glides linearly over 0.02 s to fader x ducking.
    Ducking by a key k (the loudest peak the voice listens to, through an envelope that follows a
    rise at once and a fall linearly over "duck_release") at depth a is

        D = 10 a^1.16 (20 log10 (1 - envelope)) dB. */
namespace mixer_sound_test
{
using namespace vamba;
namespace measure = test::measure;
using test::MixerRig;

constexpr float mixVoiceLevel = 0.5f;

/** The left output's gain on voice 0 at `sample` of a block, in dB. */
double leftGainDb (const juce::AudioBuffer<float>& out, int sample)
{
    return measure::toDb (std::abs (out.getSample (0, sample)) / mixVoiceLevel);
}

struct VoiceTrim
{
    size_t voice;
    double db;
};

constexpr VoiceTrim voiceTrims[] = {
    { 0, 0.0 },   // kick a
    { 1, -9.0 },  // kick b
    { 2, 0.0 },   // snare a
    { 3, 2.0 },   // snare b
    { 4, -5.0 },  // closed hat a
    { 5, -3.0 },  // closed hat b
    { 6, 4.0 },   // open hat
    { 7, 0.0 },   // tom low
    { 8, 0.0 },   // tom high
    { 9, -10.0 }, // clap
    { 10, 0.0 },  // rimshot
    { 11, 0.0 },  // conga low
    { 12, 0.0 },  // conga high
    { 13, -5.0 }, // ride
    { 14, 0.0 },  // tonal
    { 15, -3.5 }, // cowbell
    { 16, 1.0 },  // block
    { 17, -7.0 }, // crash
};

TEST (MixerTimbre, TrimsEachVoiceByItsFixedDecibels)
{
    // Alone, centred, fader at 0 dB: each voice comes out at its trim. The fast conversion of the
    // trims is within 0.023 dB of the exact power.
    MixerRig rig;
    for (auto [voice, db] : voiceTrims)
    {
        rig.levels = {};
        rig.levels[voice] = mixVoiceLevel;
        const auto out = rig.settled_mix();
        EXPECT_NEAR (leftGainDb (out, MixerRig::blockSize - 1), db, 0.03) << "voice " << voice;
        EXPECT_EQ (out.getSample (1, MixerRig::blockSize - 1), out.getSample (0, MixerRig::blockSize - 1)) << "voice " << voice;
    }
}

constexpr float panPositions[] = { -1.0f, -0.5f, 0.0f, 0.3f, 1.0f };

TEST (MixerTimbre, PansAtConstantPower)
{
    for (auto pan : panPositions)
    {
        MixerRig rig;
        rig.levels[0] = mixVoiceLevel;
        test::setParameter (*rig.strip (0).pan, pan);
        const auto out = rig.settled_mix();
        const auto left = out.getSample (0, MixerRig::blockSize - 1) / mixVoiceLevel;
        const auto right = out.getSample (1, MixerRig::blockSize - 1) / mixVoiceLevel;
        EXPECT_NEAR (left, std::sqrt (1.0 - pan), 1.0e-5) << pan;
        EXPECT_NEAR (right, std::sqrt (1.0 + pan), 1.0e-5) << pan;
    }
}

TEST (MixerTimbre, FaderGlidesToItsNewGainInTwentyMilliseconds)
{
    // From 0 dB to -12 dB: a straight line of 0.02 s x 48 kHz = 960 steps, the first step in the
    // first sample, the last landing on the new gain at sample 959 (two blocks of 480).
    MixerRig rig;
    rig.levels[0] = mixVoiceLevel;
    rig.settled_mix();

    test::setParameter (*rig.strip (0).gain, -12.0f);
    std::vector<float> glide;
    for (int b = 0; b < 4; ++b)
    {
        const auto out = rig.mixed_block();
        glide.insert (glide.end(), out.getReadPointer (0), out.getReadPointer (0) + MixerRig::blockSize);
    }
    constexpr int rampSteps = 960;
    const auto settled = glide.back();
    EXPECT_NEAR (measure::toDb (settled / mixVoiceLevel), -12.0, 0.03);
    EXPECT_EQ (std::find (glide.begin(), glide.end(), settled) - glide.begin(), rampSteps - 1);
    for (int n : { 0, 239, 479, 719 })
    {
        const auto expected = mixVoiceLevel * (1.0 + (settled / mixVoiceLevel - 1.0) * (n + 1.0) / rampSteps);
        EXPECT_NEAR (glide[(size_t) n], expected, 1.0e-5) << n;
    }
}

/** The ducking depth in dB for a depth knob `depth` and an envelope at `envelope`. */
double duckDb (double depth, double envelope)
{
    return 10.0 * std::pow (depth, 1.16) * 20.0 * std::log10 (1.0 - envelope);
}

struct DuckDepth
{
    float depth, key;
};

/** Keys whose 1 - k is a power of two, where the fast logarithm is exact. */
constexpr DuckDepth duckDepths[] = {
    { 0.5f, 0.5f },  // 10 x 0.5^1.16 x -6.02 = -26.9 dB
    { 0.5f, 0.75f }, // -53.9 dB
    { 0.25f, 0.5f }, // 10 x 0.25^1.16 x -6.02 = -12.1 dB
    { 0.8f, 0.5f },
    { 1.0f, 0.5f },  // -60.2 dB
};

TEST (MixerTimbre, DucksByTheDepthToThePowerOfOnePointOneSix)
{
    for (auto [depth, key] : duckDepths)
    {
        // Voice 0 is ducked by voice 2, a silent key whose peak the test sets.
        MixerRig rig;
        rig.levels[0] = mixVoiceLevel;
        test::setParameter (*rig.strip (0).duck.duck_gain, depth);
        rig.strip (0).duck.switches[2]->setValueNotifyingHost (1.0f);
        rig.voices[2]->blockPeak.store (key);
        const auto out = rig.settled_mix();
        EXPECT_NEAR (leftGainDb (out, MixerRig::blockSize - 1), duckDb (depth, key), 0.05) << "depth " << depth << " key " << key;
    }
}

/** A linear glide as the envelope and the gain smoother make it: a new target restarts it over
    `steps` from where it stands; it lands exactly on the target. */
struct LinearGlide
{
    double current = 0.0, target = 0.0, step = 0.0;
    int remaining = 0;

    void retarget (double newTarget, int steps)
    {
        if (newTarget == target)
            return;
        target = newTarget;
        step = (target - current) / steps;
        remaining = steps;
    }

    void advance (int n)
    {
        if (remaining > n)
        {
            current += step * n;
            remaining -= n;
        }
        else
        {
            current = target;
            remaining = 0;
        }
    }
};

TEST (MixerTimbre, DuckReleasesLinearlyOverTheReleaseTime)
{
    // The key (0.5) falls to 0: the envelope slides down to it in "duck_release" ms, block by
    // block; each block's gain target follows, and the 0.02 s fader glide carries the output there.
    constexpr float depth = 0.25f, key = 0.5f;
    for (float releaseMs : { 40.0f, 200.0f }) // the default, and a slower one
    {
        MixerRig rig;
        rig.levels[0] = mixVoiceLevel;
        test::setParameter (*rig.strip (0).duck.duck_gain, depth);
        rig.strip (0).duck.switches[2]->setValueNotifyingHost (1.0f);
        if (releaseMs != 40.0f)
        {
            test::setParameter (*rig.params->duck_release, releaseMs);
            rig.mixer->prepare (MixerRig::sampleRate, MixerRig::blockSize);
        }
        rig.voices[2]->blockPeak.store (key);
        rig.settled_mix();

        const auto releaseSteps = (int) std::floor (releaseMs * 0.001 * MixerRig::sampleRate);
        const auto gainSteps = (int) (0.02 * MixerRig::sampleRate);
        LinearGlide envelope { key, key }, gain;
        gain.current = gain.target = measure::fromDb (duckDb (depth, key));

        rig.voices[2]->blockPeak.store (0.0f);
        const auto blocks = (releaseSteps + 2 * gainSteps) / MixerRig::blockSize + 2;
        for (int b = 0; b < blocks; ++b)
        {
            envelope.retarget (0.0, releaseSteps);
            envelope.advance (MixerRig::blockSize);
            gain.retarget (measure::fromDb (duckDb (depth, envelope.current)), gainSteps);
            gain.advance (MixerRig::blockSize);

            const auto out = rig.mixed_block();
            EXPECT_NEAR (leftGainDb (out, MixerRig::blockSize - 1), measure::toDb (gain.current), 0.15) << releaseMs << " ms, block " << b;
        }
    }
}
} // namespace mixer_sound_test

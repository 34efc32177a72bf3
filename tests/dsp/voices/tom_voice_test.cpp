#include "dsp/voices/tom_voice.h"

#include "testing/test_voice.h"
#include "testing/voice_fixture.h"
#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace vamba;
using dsp::TomsMode;

namespace
{
/** A tom on its own parameter set, with its chain in its own construction arena. */
template <TomsMode mode>
struct Tom
{
    dsp::TomParams<mode> params { nullptr };
    dsp::DrumVoice::ConstructionArena arena { test::voiceConstructionArenaBytes };
    dsp::TomVoice<mode> voice { params, &arena };
    test::VoiceRig rig { voice };
};

/** What tells the two toms apart. */
template <TomsMode mode>
struct Expected;

template <>
struct Expected<TomsMode::Low>
{
    static constexpr const char* name = "tom low";
    static constexpr float pitch = 107.25f, snapped = 110.0f;
    static constexpr float low = 65.0f, high = 130.0f;
    /** The ring of a loud hit some 13 ms in starts at least this far above the pitch. */
    static constexpr float glideRatio = 2.0f;
};

template <>
struct Expected<TomsMode::High>
{
    static constexpr const char* name = "tom high";
    static constexpr float pitch = 165.0f, snapped = 164.81378f;
    static constexpr float low = 100.0f, high = 200.0f;
    static constexpr float glideRatio = 1.5f;
};

/** Mean frequency of the upward zero crossings (interpolated) between `from` and `to` seconds. */
double ringFrequency (const std::vector<float>& x, double fs, double from, double to)
{
    std::vector<double> crossings;
    for (auto n = (size_t) (from * fs); n + 1 < (size_t) (to * fs) && n + 1 < x.size(); ++n)
        if (x[n] < 0.0f && x[n + 1] >= 0.0f)
            crossings.push_back ((double) n + x[n] / (x[n] - x[n + 1]));
    if (crossings.size() < 2)
        return 0.0;
    return (double) (crossings.size() - 1) * fs / (crossings.back() - crossings.front());
}

float peakOf (const std::vector<float>& x)
{
    float peak = 0.0f;
    for (auto v : x)
        peak = std::max (peak, std::abs (v));
    return peak;
}

template <typename T>
class TomVoiceTest : public ::testing::Test
{
};

template <TomsMode m>
struct Mode
{
    static constexpr TomsMode value = m;
};

using Modes = ::testing::Types<Mode<TomsMode::Low>, Mode<TomsMode::High>>;
TYPED_TEST_SUITE (TomVoiceTest, Modes);
} // namespace

TYPED_TEST (TomVoiceTest, NameHumaniserTargetsAndCalibrationGroups)
{
    constexpr auto mode = TypeParam::value;
    Tom<mode> tom;
    auto& p = tom.params;
    EXPECT_EQ (tom.voice.getName(), Expected<mode>::name);

    const dsp::DrumVoice::VoiceParameters targets { p.pitch.get(), p.sustain.get(), p.q.get(), p.rumble.get(), p.pulse_cutoff.get() };
    EXPECT_EQ (tom.voice.getVoiceParameters(), targets);

    struct Group
    {
        const char* name;
        std::vector<chowdsp::FloatParameter*> members;
    };
    const Group groups[] = {
        { "pitch", { p.pitch_low.get(), p.pitch_high.get() } },
        { "rumble", { p.rumble_low_cut.get(), p.rumble_high_cut.get(), p.rumble_gain.get() } },
        { "pulse", { p.pulse_width.get(), p.pulse_gain.get() } },
        { "makeup", { p.makeup_cutoff.get(), p.makeup_gain.get() } },
    };
    const auto tweaks = tom.voice.getVoiceTweakParameters();
    ASSERT_EQ (tweaks.size(), std::size (groups));
    for (size_t g = 0; g < tweaks.size(); ++g)
    {
        EXPECT_EQ (tweaks[g].name, groups[g].name);
        EXPECT_EQ (std::vector<chowdsp::FloatParameter*> (tweaks[g].params.begin(), tweaks[g].params.end()), groups[g].members) << groups[g].name;
    }

    // The conga/tom/tonal chain shows four knobs and five calibration groups.
    ASSERT_NE (tom.voice.effectsChain.get(), nullptr);
    EXPECT_EQ (tom.voice.effectsChain->getParams().size(), 4u);
    EXPECT_EQ (tom.voice.effectsChain->getTweakParams().size(), 5u);
}

TYPED_TEST (TomVoiceTest, PitchLiesBetweenItsBoundsAndSnapsToSemitones)
{
    constexpr auto mode = TypeParam::value;
    using E = Expected<mode>;
    Tom<mode> tom;
    EXPECT_FLOAT_EQ (tom.voice.currentPitch(), E::pitch);
    tom.voice.pitchSnap = true;
    EXPECT_FLOAT_EQ (tom.voice.currentPitch(), E::snapped);
    tom.voice.pitchSnap = false;

    struct Case
    {
        float position, low, high, pitch;
    };
    const Case cases[] = {
        { 0.0f, E::low, E::high, E::low },
        { 1.0f, E::low, E::high, E::high },
        { 0.5f, 400.0f, 100.0f, 250.0f }, // low above high: the pitch falls as the position rises
        { 1.0f, 400.0f, 100.0f, 100.0f },
    };
    for (auto [position, low, high, pitch] : cases)
    {
        test::setParam (*tom.params.pitch, position);
        test::setParam (*tom.params.pitch_low, low);
        test::setParam (*tom.params.pitch_high, high);
        EXPECT_FLOAT_EQ (tom.voice.currentPitch(), pitch) << position << " " << low << " " << high;
    }
}

struct SnapCase
{
    float in, out;
};

TEST (TomVoice, SemitoneSnapRoundsToTheNearestNote)
{
    const SnapCase cases[] = {
        { 440.0f, 440.0f },
        { 107.25f, 110.0f },
        { 165.0f, 164.81378f },
        { 452.0f, 440.0f },
        { 454.0f, 466.16376f },
        { 65.0f, 65.406395f },
    };
    for (auto [in, out] : cases)
        EXPECT_FLOAT_EQ (dsp::TomLowVoice::snapToSemitone (in), out) << in;
}

TYPED_TEST (TomVoiceTest, TheRingGlidesDownToThePitchAndSnapMovesIt)
{
    constexpr auto mode = TypeParam::value;
    using E = Expected<mode>;
    constexpr double fs = 48000.0;
    for (bool snap : { false, true })
    {
        Tom<mode> tom;
        tom.rig.prepare (fs, 512);
        tom.voice.pitchSnap = snap;
        tom.rig.press (127);
        const auto dry = tom.rig.renderBlocks (94, 512, false);

        const auto target = snap ? E::snapped : E::pitch;
        EXPECT_GT (ringFrequency (dry, fs, 0.008, 0.018), E::glideRatio * target) << snap;
        // Once the ring is quiet the filter is linear: it rings at its pitch.
        EXPECT_NEAR (ringFrequency (dry, fs, 0.5, 0.95), target, 0.08) << snap;
    }
}

TYPED_TEST (TomVoiceTest, OutputStageClipsAtAQuarter)
{
    constexpr auto mode = TypeParam::value;
    Tom<mode> tom;
    tom.rig.prepare();

    struct Case
    {
        float dry, out;
    };
    const auto soft = [] (float dry)
    {
        const auto u = dry * 4.0f * 2.0f / 3.0f;
        return 1.5f * (u - u * u * u / 3.0f);
    };
    const Case cases[] = {
        { 0.375f, 1.0f }, { -0.375f, -1.0f }, { 0.5f, 1.0f }, { -7.0f, -1.0f }, { 1.0e6f, 1.0f },
        { 0.0f, 0.0f }, { 0.1f, soft (0.1f) }, { -0.3f, soft (-0.3f) },
    };
    std::vector<float> block;
    for (auto c : cases)
        block.push_back (c.dry);
    tom.voice.applyOutputStage (chowdsp::BufferView<float> { block.data(), (int) block.size() });
    for (size_t i = 0; i < block.size(); ++i)
    {
        if (std::abs (cases[i].dry) >= 0.375f)
            EXPECT_EQ (block[i], cases[i].out) << cases[i].dry;
        else
            EXPECT_NEAR (block[i], cases[i].out, 1.0e-6f) << cases[i].dry;
    }
}

TYPED_TEST (TomVoiceTest, SoundsForItsHoldThenFallsSilentAtEveryRate)
{
    constexpr auto mode = TypeParam::value;
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        for (bool loud : { false, true })
        {
            Tom<mode> tom;
            if (loud) // the hottest pulse and rumble
            {
                test::setParam (*tom.params.pulse_gain, 12.0f);
                test::setParam (*tom.params.rumble, 1.0f);
                test::setParam (*tom.params.rumble_gain, 24.0f);
            }
            constexpr int blockSize = 480;
            tom.rig.prepare (fs, blockSize);
            tom.rig.press (127);

            const auto holdBlocks = (int) std::ceil (0.25 * fs / blockSize);
            int block = 0, soundingBlocks = 0;
            float peak = 0.0f;
            bool hitMax = false;
            for (; block < (int) (6.0 * fs / blockSize); ++block)
            {
                const auto [sounded, step] = tom.rig.render (blockSize, 0, false);
                if (! sounded)
                    break;
                ++soundingBlocks;
                for (auto v : tom.rig.output())
                {
                    ASSERT_TRUE (std::isfinite (v)) << fs;
                    peak = std::max (peak, std::abs (v));
                    hitMax = hitMax || std::abs (v) == 1.0f;
                }
            }
            EXPECT_GE (soundingBlocks, holdBlocks) << fs << " " << loud;
            EXPECT_LT (block, (int) (6.0 * fs / blockSize)) << "still sounding after 6 s at " << fs;
            EXPECT_LE (peak, 1.0f) << fs;
            EXPECT_GT (peak, 0.5f) << fs;
            if (loud)
            {
                EXPECT_TRUE (hitMax) << "a hot hit drives the clipper to its rails " << fs;
            }

            for (int more = 0; more < 50; ++more)
                ASSERT_FALSE (tom.rig.render (blockSize, 0, false).first) << fs;
        }
    }
}

TYPED_TEST (TomVoiceTest, ThroughItsChainStaysFiniteAndEnds)
{
    constexpr auto mode = TypeParam::value;
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        Tom<mode> tom;
        tom.rig.prepare (fs, 512);
        tom.rig.press (127);
        const auto samples = tom.rig.renderBlocks ((int) (4.0 * fs / 512), 512, true);
        for (auto v : samples)
            ASSERT_TRUE (std::isfinite (v)) << fs;
        EXPECT_LT (peakOf (samples), dsp::DrumVoice::guardLimit) << fs;
        EXPECT_GT (peakOf (samples), 0.1f) << fs;
        EXPECT_FALSE (tom.rig.render (512).first) << fs;
    }
}

TYPED_TEST (TomVoiceTest, PulseWidthIsWrittenIntoTheTriggerEveryBlock)
{
    constexpr auto mode = TypeParam::value;
    Tom<mode> tom;
    tom.rig.prepare (48000.0, 256);
    EXPECT_DOUBLE_EQ (tom.voice.trigger->pulseLengthMs, (double) tom.params.pulse_width->get_modulated_value());
    EXPECT_NEAR (tom.voice.trigger->pulseLengthMs, 1.8, 1.0e-6);

    test::setParam (*tom.params.pulse_width, 5.0f);
    tom.rig.render (256); // silent
    EXPECT_DOUBLE_EQ (tom.voice.trigger->pulseLengthMs, (double) tom.params.pulse_width->get_modulated_value());
    tom.rig.render (256);
    EXPECT_EQ (tom.voice.trigger->pulseLength, (int) (tom.voice.trigger->pulseLengthMs * 0.001 * 48000.0));

    test::setParam (*tom.params.pulse_width, 0.5f);
    tom.rig.press();
    ASSERT_TRUE (tom.rig.render (256).first); // sounding
    EXPECT_DOUBLE_EQ (tom.voice.trigger->pulseLengthMs, (double) tom.params.pulse_width->get_modulated_value());
    EXPECT_NEAR (tom.voice.trigger->pulseLengthMs, 0.5, 1.0e-6);
}

TYPED_TEST (TomVoiceTest, PreviewCopyPlaysLikeAFreshVoice)
{
    constexpr auto mode = TypeParam::value;
    Tom<mode> tom;
    chowdsp::ChainedArenaAllocator voiceArena { 4096 };
    dsp::DrumVoice::ConstructionArena copyArena { test::voiceConstructionArenaBytes };
    auto* copy = tom.voice.getWaveformVoice (voiceArena, &copyArena);
    ASSERT_NE (copy, nullptr);
    EXPECT_NE (dynamic_cast<dsp::TomVoice<mode>*> (copy), nullptr);
    EXPECT_EQ (copy->getName(), Expected<mode>::name);
    EXPECT_GT (copyArena.get_bytes_used(), 0u);

    test::VoiceRig copyRig { *copy };
    tom.rig.prepare (48000.0, 512);
    copyRig.prepare (48000.0, 512);
    tom.rig.press (100);
    copyRig.press (100);
    EXPECT_EQ (tom.rig.renderBlocks (40, 512), copyRig.renderBlocks (40, 512));
    std::destroy_at (copy);
}

TYPED_TEST (TomVoiceTest, HitTrainAllocatesNothing)
{
    constexpr auto mode = TypeParam::value;
    Tom<mode> tom;
    tom.rig.prepare (48000.0, 512);
    test::setParam (*tom.params.makeup_gain, -6.0f); // a makeup glide on the way, too
    vamba::test::AllocationCounter counter;
    for (int block = 0; block < 200; ++block)
    {
        if (block % 12 == 0)
            tom.rig.press (127);
        tom.rig.render (512);
    }
    EXPECT_EQ (counter.count(), 0u);
}

TYPED_TEST (TomVoiceTest, TenKilohertzCornersAreHeldBelowNyquistAtALowRate)
{
    // At 16 kHz the 10 kHz pulse, rumble and makeup corners lie above Nyquist: the 0.49 fs
    // limit keeps every filter stable.
    constexpr auto mode = TypeParam::value;
    Tom<mode> tom;
    test::setParam (*tom.params.pulse_cutoff, 10000.0f);
    test::setParam (*tom.params.rumble_high_cut, 10000.0f);
    test::setParam (*tom.params.makeup_cutoff, 10000.0f);
    test::setParam (*tom.params.makeup_gain, 12.0f);
    tom.rig.prepare (16000.0, 256);
    tom.rig.press (127);
    const auto samples = tom.rig.renderBlocks (125, 256, false);
    for (auto v : samples)
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_LE (peakOf (samples), 1.0f);
    EXPECT_GT (peakOf (samples), 0.5f);
}

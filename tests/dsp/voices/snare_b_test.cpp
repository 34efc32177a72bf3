#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

#include "dsp/voices/snare_b.h"
#include "tests/dsp/voices/snare_clap_voice_checks.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"

namespace
{
using namespace vamba;
using dsp::SnareVoiceB;
using test::setParam;

struct SnareBTest : ::testing::Test
{
    SnareBTest()
    {
        voice.voiceIndex = Voice::Snare_B;
        voice.trigger->midiEnabled = true;
    }

    /** Runs the core alone over `block` (pulses in, voice out), as the repitch frame does. */
    void renderCore (std::vector<float>& block)
    {
        chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { voice.scratchBytes + 64 };
        dsp::DrumVoice::ScratchArena arena { scratch };
        voice.blockArena = &arena;
        voice.processVoiceRepitched (chowdsp::BufferView<float> { block.data(), (int) block.size() });
        voice.blockArena = nullptr;
    }

    chowdsp::ParamHolder root;
    dsp::SnareBParams params { &root };
    chowdsp::ArenaAllocator<std::vector<std::byte>> constructionArena { test::voiceConstructionArenaBytes };
    SnareVoiceB voice { params, &constructionArena };
    test::VoiceRig rig { voice };
};

/** The frequency in [low, high] where `samples` has the most energy, scanned in 0.02 Hz steps. */
double strongestFrequency (const std::vector<float>& samples, double sampleRate, double low, double high)
{
    double best = low, bestPower = -1.0;
    for (auto f = low; f <= high; f += 0.02)
    {
        std::complex<double> sum {};
        const auto step = std::polar (1.0, -2.0 * std::numbers::pi * f / sampleRate);
        std::complex<double> phasor { 1.0, 0.0 };
        for (auto x : samples)
        {
            sum += (double) x * phasor;
            phasor *= step;
        }
        if (std::norm (sum) > bestPower)
        {
            bestPower = std::norm (sum);
            best = f;
        }
    }
    return best;
}

TEST (SnareVoiceB, SnapsToTheNearestSemitone)
{
    struct Case
    {
        double frequency, snapped;
    };
    constexpr Case cases[] = {
        { 174.6, 174.614 }, // note 53
        { 150.0, 146.832 }, // note 50, below the parameter's range
        { 250.0, 246.942 }, // note 59
        { 440.0, 440.0 },
    };
    for (auto [frequency, snapped] : cases)
        EXPECT_NEAR (SnareVoiceB::snapToSemitone (frequency), snapped, 0.001) << frequency;
}

TEST (SnareVoiceB, FastAsinhStaysCloseToTheLibrarys)
{
    EXPECT_EQ (SnareVoiceB::fastAsinh (0.0f), 0.0f);
    for (auto u : { 1.0e-3f, 0.1f, 0.5f, 1.0f, 2.0f, 10.0f, 1000.0f })
    {
        EXPECT_NEAR (SnareVoiceB::fastAsinh (u), std::asinh (u), 0.0025f) << u;
        EXPECT_EQ (SnareVoiceB::fastAsinh (-u), -SnareVoiceB::fastAsinh (u)) << u;
    }
}

TEST (SnareVoiceB, BodyControlSetsFeedbackAndShunt)
{
    struct Case
    {
        float body, feedback, shunt;
    };
    constexpr Case cases[] = { { 0.0f, 0.0191f, 790.6f }, { 0.33f, 0.0507f, 1155.95f }, { 1.0f, 0.366f, 2500.0f } };
    for (auto [body, feedback, shunt] : cases)
    {
        EXPECT_NEAR (SnareVoiceB::bodyFeedbackGain (body), feedback, 0.0005f) << body;
        EXPECT_NEAR (SnareVoiceB::bodyResistance (body), shunt, 0.1f) << body;
    }
}

TEST_F (SnareBTest, NameHumanisedParametersAndCalibrationGroups)
{
    EXPECT_EQ (voice.getName(), "snare b");
    test::snare_clap::expectHumanisedParameters (
        voice, { "snare_b_snare_freq", "snare_b_repitch_repitch", "snare_b_snare_decay", "snare_b_noise_decay", "snare_b_noise_level" });
    test::snare_clap::expectVoiceGroups (
        voice,
        { { "noise", { "snare_b_noise_cutoff", "snare_b_noise_sizzle", "snare_b_noise_attack", "snare_b_noise_low_cut" } },
          { "pulse", { "snare_b_pulse_width", "snare_b_pulse_attack", "snare_b_pulse_decay" } },
          { "pitch mod", { "snare_b_pitchmod_decay", "snare_b_pitchmod_scale" } },
          { "tone", { "snare_b_tone_damp", "snare_b_tone_low_cut" } } });
    test::snare_clap::expectSnareClapChainGroups (voice);
}

TEST_F (SnareBTest, PadPulseHasTheSnareHeightAndItsOwnWidth)
{
    struct Case
    {
        float widthMs;
        int samples;
    };
    constexpr Case cases[] = { { 0.5f, 24 }, { 1.0f, 48 }, { 0.1f, 4 } };
    rig.prepare (48000.0, 512);
    for (auto [widthMs, samples] : cases)
    {
        setParam (*params.pulse_width, widthMs);
        const auto [height, length] = test::snare_clap::padPulse (voice);
        EXPECT_NEAR (height, 0.5177f, 1.0e-4f) << "floor 0.25^0.75 raised by (64/127)^2";
        EXPECT_EQ (length, samples) << widthMs;
    }
}

TEST_F (SnareBTest, ScratchNeedCoversTwoBuffersAndTheNoise)
{
    // Internal blocks of up to 845 samples, 848 when padded: two voice buffers, the noise and its level ramp.
    const auto need = rig.prepare (48000.0, 512);
    EXPECT_EQ (voice.scratchBytes, 4u * 4u * 848u);
    EXPECT_GE (need, voice.scratchBytes + 4u * 512u);
}

TEST_F (SnareBTest, PitchSnapMovesTheBodyToTheSemitoneItMeasures)
{
    setParam (*params.snare_freq, 150.0f);
    setParam (*params.noise_level, -30.0f);
    setParam (*params.pitchmod_scale, 0.0f);

    auto bodyPitch = [&] (bool snap)
    {
        voice.pitchSnap = snap;
        auto life = test::snare_clap::renderOneHit (rig, 48000.0, 480, false);
        EXPECT_NEAR (voice.getBodyFrequency(), snap ? 146.832f : 150.0f, 0.001f);
        const std::vector<float> window (life.samples.begin() + 480, life.samples.begin() + 480 + 9600);
        return strongestFrequency (window, 48000.0, 100.0, 200.0);
    };

    const auto plain = bodyPitch (false);
    const auto snapped = bodyPitch (true);
    // The amplifier's finite gain puts the circuit's peak about 10 % under its nominal tuning.
    EXPECT_NEAR (plain, 150.0, 150.0 * 0.12);
    EXPECT_NEAR (snapped / plain, 146.832 / 150.0, 0.002);
}

TEST_F (SnareBTest, WithoutPitchModulationTheBodyKeepsOneTuning)
{
    setParam (*params.pitchmod_scale, 0.0f);
    rig.prepare (48000.0, 256);
    std::vector<float> block (17, 1.0f);
    renderCore (block);
    const auto shunt = SnareVoiceB::bodyResistance (0.33f);
    const auto nominal = 1.0f / (6.2831855f * 174.6f * std::sqrt (1.0e6f * shunt));
    EXPECT_NEAR (voice.getBodyResonator().c1.getCapacitanceValue(), nominal, nominal * 1.0e-5f);
}

TEST_F (SnareBTest, AHitDipsTheBodyAtMostByScalePlusOne)
{
    setParam (*params.pitchmod_scale, 20.0f);
    rig.prepare (48000.0, 256);
    std::vector<float> block (17, 1.0f); // re-tuned at samples 0 and 16
    renderCore (block);
    const auto shunt = SnareVoiceB::bodyResistance (0.33f);
    const auto nominal = 1.0f / (6.2831855f * 174.6f * std::sqrt (1.0e6f * shunt));
    const auto dip = voice.getBodyResonator().c1.getCapacitanceValue() / nominal;
    EXPECT_GT (dip, 1.5f);
    EXPECT_LE (dip, 21.0f);
}

TEST_F (SnareBTest, AfterRepitchClipExactAndEstimated)
{
    std::vector<float> three { 1.0f, 0.0f, -1.0f };
    voice.processAfterRepitch (chowdsp::BufferView<float> { three.data(), 3 });
    EXPECT_FLOAT_EQ (three[0], 2.0f / std::sqrt (5.0f));
    EXPECT_EQ (three[1], 0.0f);
    EXPECT_FLOAT_EQ (three[2], -2.0f / std::sqrt (5.0f));

    std::vector<float> four (4, 1.0f);
    voice.processAfterRepitch (chowdsp::BufferView<float> { four.data(), 4 });
    for (auto y : four)
        EXPECT_NEAR (y, 2.0f / std::sqrt (5.0f), 0.001f) << "the vector estimate, unrefined";
}

TEST_F (SnareBTest, HitSoundsForItsHoldThenFallsSilentAtEveryRate)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto wet : { false, true })
        {
            const auto life = test::snare_clap::renderOneHit (rig, rate, 512, wet);
            EXPECT_TRUE (life.finite) << rate;
            EXPECT_GE (life.soundingSamples, (int) (rate * 0.25)) << rate;
            EXPECT_LE (life.soundingSamples, (int) (rate * 2.0)) << rate;
            EXPECT_TRUE (life.silentAfterwards) << rate;
            EXPECT_GT (life.peak, 0.1f) << rate;
            EXPECT_LE (life.peak, wet ? 8.0f : 1.0005f) << rate << (wet ? " wet" : " dry");
        }
    }
}

TEST_F (SnareBTest, WaveformCopyIsASnareBWithItsOwnTrigger)
{
    chowdsp::ChainedArenaAllocator voiceArena { 65536 };
    chowdsp::ArenaAllocator<std::vector<std::byte>> copyArena { test::voiceConstructionArenaBytes };
    auto* copy = voice.getWaveformVoice (voiceArena, &copyArena);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getName(), "snare b");
    copy->voiceIndex = Voice::Snare_B;
    test::VoiceRig copyRig { *copy };
    copyRig.prepare (48000.0, 480);
    EXPECT_EQ (test::snare_clap::padPulse (*copy).second, 24);
    EXPECT_GT (test::snare_clap::renderOneHit (copyRig, 48000.0, 480, false).peak, 0.1f);
    std::destroy_at (copy);
}

TEST_F (SnareBTest, BlocksTakeNoHeapMemory)
{
    test::snare_clap::expectNoHeapMemoryOverHitTrain (rig, 60 + (int) Voice::Snare_B);
}

TEST_F (SnareBTest, RendersForListeningWhenAsked)
{
    test::snare_clap::writeRenderIfAsked ("snare_b.wav", test::snare_clap::renderHits (rig, 4, 0.25, 1.5), 48000.0);
}
} // namespace

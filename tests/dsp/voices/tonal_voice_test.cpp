#include "dsp/voices/tonal_voice.h"

#include "tests/dsp/voices/voice_checks.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace vamba;
namespace checks = vamba::test::voice_checks;

namespace
{
struct Tonal
{
    dsp::TonalParams params { nullptr };
    dsp::DrumVoice::ConstructionArena arena { test::voiceConstructionArenaBytes };
    dsp::TonalVoice voice { params, &arena };
    test::VoiceRig rig { voice };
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
} // namespace

TEST (TonalVoice, NameHumaniserTargetsAndCalibrationGroups)
{
    Tonal tonal;
    auto& p = tonal.params;
    EXPECT_EQ (tonal.voice.getName(), "tonal");
    const dsp::DrumVoice::VoiceParameters targets { p.frequency.get(), p.decay.get(), p.harmonics.get(), p.pulse_cutoff.get(), p.tonality.get() };
    EXPECT_EQ (tonal.voice.getVoiceParameters(), targets);

    struct Group
    {
        const char* name;
        std::vector<chowdsp::FloatParameter*> members;
    };
    const Group groups[] = {
        { "modes", { p.decay_scale.get(), p.amp_scale.get(), p.phase_accum.get() } },
        { "tone", { p.tone_cutoff.get() } },
    };
    const auto tweaks = tonal.voice.getVoiceTweakParameters();
    ASSERT_EQ (tweaks.size(), std::size (groups));
    for (size_t g = 0; g < tweaks.size(); ++g)
    {
        EXPECT_EQ (tweaks[g].name, groups[g].name);
        EXPECT_EQ (std::vector<chowdsp::FloatParameter*> (tweaks[g].params.begin(), tweaks[g].params.end()), groups[g].members) << groups[g].name;
    }
    ASSERT_NE (tonal.voice.effectsChain.get(), nullptr);
}

TEST (TonalVoice, ModeFrequenciesFollowTheStretchedSeries)
{
    struct Case
    {
        double sampleRate;
        float frequency, tonality, harmonics;
        std::vector<float> modes; // the first modes, then zeros where listed
        int firstParked;          // first mode at 0 Hz, or 16
    };
    const Case cases[] = {
        { 48000.0, 150.01f, 0.0f, 6.0f, { 75.005f, 150.01f, 225.015f, 300.02f, 375.025f, 450.03f }, 16 },
        { 48000.0, 150.01f, -1.0f, 6.0f, { 75.005f, 75.005f, 75.005f, 75.005f }, 16 },
        { 48000.0, 100.0f, 1.0f, 6.0f, { 50.0f, 200.0f, 450.0f, 800.0f, 1250.0f }, 16 },
        { 48000.0, 999.0f, 1.0f, 16.0f, { 499.5f, 1998.0f, 4495.5f, 7992.0f, 12487.5f, 17982.0f }, 6 },
    };
    for (const auto& c : cases)
    {
        Tonal tonal;
        test::setParam (*tonal.params.frequency, c.frequency);
        test::setParam (*tonal.params.tonality, c.tonality);
        test::setParam (*tonal.params.harmonics, c.harmonics);
        tonal.rig.prepare (c.sampleRate, 256);
        const auto modes = tonal.voice.modeFrequencies();
        for (size_t k = 0; k < c.modes.size(); ++k)
            EXPECT_NEAR (modes[k], c.modes[k], c.modes[k] * 1.0e-6f) << c.frequency << " mode " << k;
        for (int k = c.firstParked; k < 16; ++k)
            EXPECT_EQ (modes[(size_t) k], 0.0f) << c.frequency << " mode " << k;
    }

    Tonal tonal;
    tonal.rig.prepare (48000.0, 256);
    struct CountCase
    {
        float harmonics;
        int modes;
    };
    for (auto [harmonics, modes] : { CountCase { 1.0f, 1 }, { 6.0f, 6 }, { 6.6f, 6 }, { 16.0f, 16 } })
    {
        test::setParam (*tonal.params.harmonics, harmonics);
        EXPECT_EQ (tonal.voice.activeModeCount(), modes) << harmonics;
    }
}

TEST (TonalVoice, ModeDecaysScaleFromTheFirst)
{
    Tonal tonal;
    tonal.rig.prepare (48000.0, 256);
    const auto rho0 = std::pow (0.001f, 1.0f / (48000.0f * 0.75f));

    test::setParam (*tonal.params.decay_scale, 1.0f);
    for (auto rho : tonal.voice.modeDecayFactors())
        EXPECT_FLOAT_EQ (rho, rho0);

    test::setParam (*tonal.params.decay_scale, 0.0f);
    const auto stopped = tonal.voice.modeDecayFactors();
    EXPECT_FLOAT_EQ (stopped[0], rho0);
    for (size_t k = 1; k < stopped.size(); ++k)
        EXPECT_EQ (stopped[k], 0.0f) << k;

    test::setParam (*tonal.params.decay_scale, 0.25f); // each mode half as long as the one below
    const auto halved = tonal.voice.modeDecayFactors();
    EXPECT_FLOAT_EQ (halved[1], std::pow (0.001f, 1.0f / (48000.0f * 0.375f)));
}

TEST (TonalVoice, PitchSnapMovesTheFirstPartial)
{
    struct Case
    {
        bool snap;
        double partial;
    };
    for (auto [snap, partial] : { Case { false, 75.005 }, Case { true, 73.416 } })
    {
        Tonal tonal;
        test::setParam (*tonal.params.harmonics, 1.0f); // the first partial alone
        tonal.rig.prepare (48000.0, 480);
        tonal.voice.pitchSnap = snap;
        tonal.rig.press (127);
        const auto dry = tonal.rig.renderBlocks (100, 480, false);
        EXPECT_NEAR (ringFrequency (dry, 48000.0, 0.05, 0.95), partial, 0.01) << snap;
    }
}

TEST (TonalVoice, SilenceAfterTheCircuitSettledStaysSilent)
{
    Tonal tonal;
    tonal.rig.prepare (48000.0, 512);
    std::vector<float> block (512, 0.0f);
    float peak = 0.0f;
    for (int b = 0; b < 100; ++b)
    {
        std::fill (block.begin(), block.end(), 0.0f);
        tonal.voice.processVoiceBuffer (chowdsp::BufferView<float> { block.data(), 512 }, tonal.rig.arena());
        if (b >= 90)
            peak = std::max (peak, checks::peakOf (block));
    }
    EXPECT_LT (peak, 1.0e-8f);
}

TEST (TonalVoice, VelocityHeightAtVelocity64)
{
    const dsp::Velocity_Params velocity { dsp::Velocity_Mode::On, 0.25f, 1.0f };
    EXPECT_NEAR (dsp::BaseTrigger::velocityHeight (64, velocity, vamba::Voice::Tonal), 0.4405f, 1.0e-4f);
}

TEST (TonalVoice, SoundsForItsHoldThenFallsSilentAtEveryRate)
{
    const auto make = [] { return std::make_unique<Tonal>(); };
    checks::expectSoundsForItsHoldThenSilence (make, false, 1.0f, 12.0);
    checks::expectSoundsForItsHoldThenSilence (make, true, dsp::DrumVoice::guardLimit, 14.0);

    // Every mode, the longest decay, corners at their tops.
    const auto full = []
    {
        auto tonal = std::make_unique<Tonal>();
        test::setParam (*tonal->params.harmonics, 16.0f);
        test::setParam (*tonal->params.decay_scale, 1.0f);
        test::setParam (*tonal->params.amp_scale, 1.0f);
        test::setParam (*tonal->params.pulse_cutoff, 10000.0f);
        test::setParam (*tonal->params.tone_cutoff, 10000.0f);
        return tonal;
    };
    checks::expectSoundsForItsHoldThenSilence (full, false, 1.0f, 12.0);
}

TEST (TonalVoice, CornersAboveNyquistAreHeldBelowIt)
{
    // At 16 kHz the 10 kHz corners lie above Nyquist: the 0.49 fs limit keeps both filters stable.
    Tonal tonal;
    test::setParam (*tonal.params.pulse_cutoff, 10000.0f);
    test::setParam (*tonal.params.tone_cutoff, 10000.0f);
    tonal.rig.prepare (16000.0, 256);
    tonal.rig.press (127);
    const auto out = tonal.rig.renderBlocks (100, 256, false);
    for (auto v : out)
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_GT (checks::peakOf (out), 0.05f);
}

TEST (TonalVoice, PreviewCopyPlaysLikeAFreshVoice)
{
    Tonal tonal;
    chowdsp::ChainedArenaAllocator voiceArena { 8192 };
    dsp::DrumVoice::ConstructionArena copyArena { test::voiceConstructionArenaBytes };
    auto* copy = tonal.voice.getWaveformVoice (voiceArena, &copyArena);
    ASSERT_NE (copy, nullptr);
    EXPECT_NE (dynamic_cast<dsp::TonalVoice*> (copy), nullptr);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (copy) % alignof (dsp::TonalVoice), 0u);

    test::VoiceRig copyRig { *copy };
    tonal.rig.prepare (48000.0, 512);
    copyRig.prepare (48000.0, 512);
    tonal.rig.press (100);
    copyRig.press (100);
    EXPECT_EQ (tonal.rig.renderBlocks (40, 512), copyRig.renderBlocks (40, 512));
    std::destroy_at (copy);
}

TEST (TonalVoice, HitTrainAllocatesNothing)
{
    Tonal tonal;
    test::setParam (*tonal.params.harmonics, 16.0f);
    checks::expectNoHeapMemoryOverHitTrain (tonal.rig, 60);
}

TEST (TonalVoice, RendersForListening)
{
    Tonal tonal;
    const auto out = checks::renderHits (tonal.rig, 4, 0.25, 2.0);
    checks::writeRenderIfAsked ("tonal.wav", out, 48000.0);
    EXPECT_GT (checks::peakOf (out), 0.05f);
}

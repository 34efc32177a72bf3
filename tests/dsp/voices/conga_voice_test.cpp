#include "dsp/voices/conga_voice.h"

#include "tests/dsp/voices/voice_checks.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace vamba;
using dsp::CongaMode;
namespace checks = vamba::test::voice_checks;

namespace
{
/** A conga on its own parameter set, with its chain in its own construction arena. */
template <CongaMode mode>
struct Conga
{
    dsp::CongaParams<mode> params { nullptr };
    dsp::DrumVoice::ConstructionArena arena { test::voiceConstructionArenaBytes };
    dsp::CongaVoice<mode> voice { params, &arena };
    test::VoiceRig rig { voice };
};

template <CongaMode m>
struct Mode
{
    static constexpr CongaMode value = m;
};

template <typename T>
class CongaVoiceTest : public ::testing::Test
{
};

using Modes = ::testing::Types<Mode<CongaMode::Low>, Mode<CongaMode::High>>;
TYPED_TEST_SUITE (CongaVoiceTest, Modes);

constexpr const char* nameOf (CongaMode mode) { return mode == CongaMode::Low ? "conga low" : "conga high"; }
} // namespace

TYPED_TEST (CongaVoiceTest, NameHumaniserTargetsAndCalibrationGroups)
{
    constexpr auto mode = TypeParam::value;
    Conga<mode> conga;
    auto& p = conga.params;
    EXPECT_EQ (conga.voice.getName(), nameOf (mode));

    const dsp::DrumVoice::VoiceParameters targets { p.tone.get(), p.pitch.get(), p.decay.get(), p.bite.get(), p.pulse_cutoff.get() };
    EXPECT_EQ (conga.voice.getVoiceParameters(), targets);

    struct Group
    {
        const char* name;
        std::vector<chowdsp::FloatParameter*> members;
    };
    const Group groups[] = {
        { "pitch", { p.pitch_low.get(), p.pitch_high.get() } },
        { "resonator", { p.res_rfb.get() } },
        { "pulse", { p.pulse_rp.get(), p.attack.get() } },
    };
    const auto tweaks = conga.voice.getVoiceTweakParameters();
    ASSERT_EQ (tweaks.size(), std::size (groups));
    for (size_t g = 0; g < tweaks.size(); ++g)
    {
        EXPECT_EQ (tweaks[g].name, groups[g].name);
        EXPECT_EQ (std::vector<chowdsp::FloatParameter*> (tweaks[g].params.begin(), tweaks[g].params.end()), groups[g].members) << groups[g].name;
    }
    ASSERT_NE (conga.voice.effectsChain.get(), nullptr);
    EXPECT_EQ (conga.voice.effectsChain->getParams().size(), 4u);
}

struct FeedbackCase
{
    float decay, k, tolerance;
};

TEST (CongaVoice, DecayFeedbackAt44k1)
{
    Conga<CongaMode::Low> conga;
    const FeedbackCase cases[] = {
        { 0.0f, 0.0f, 0.0f },
        { 0.99e-4f, 0.0f, 0.0f },
        { 1.0e-4f, 0.00093f, 0.000005f },
        { 0.7f, 0.0064f, 0.00005f },
        { 1.0f, 0.0070f, 0.00005f },
    };
    for (auto [decay, k, tolerance] : cases)
        EXPECT_NEAR (conga.voice.decayFeedback (decay, 44100.0f), k, tolerance) << decay;

    // Higher rates scale the exponent by the square root of the rate ratio.
    const auto at44 = conga.voice.decayFeedback (0.7f, 44100.0f);
    EXPECT_FLOAT_EQ (conga.voice.decayFeedback (0.7f, 176400.0f), at44 * at44);
}

TYPED_TEST (CongaVoiceTest, KnobsSetTheResonatorsParts)
{
    constexpr auto mode = TypeParam::value;
    Conga<mode> conga;
    struct Case
    {
        float pitch, tone, rg, capacitance;
    };
    const Case cases[] = {
        { 1.0f, 1.0f, 250.01f, 5.0e-9f },
        { 0.0f, 0.0f, 250.01f + 2000.0f, 5.0e-8f },
        { 0.5f, 0.0f, 250.01f + 2000.0f * 0.125f, 5.0e-8f },
    };
    for (auto [pitch, tone, rg, capacitance] : cases)
    {
        test::setParam (*conga.params.pitch, pitch);
        test::setParam (*conga.params.tone, tone);
        const auto values = conga.voice.resonatorValues();
        EXPECT_FLOAT_EQ (values.rg, rg) << pitch;
        EXPECT_FLOAT_EQ (values.capacitance, capacitance) << tone;
        EXPECT_FLOAT_EQ (values.rfb, 850000.0f);
    }
}

TYPED_TEST (CongaVoiceTest, PulseCutoffAtZeroGivesOneNanofarad)
{
    constexpr auto mode = TypeParam::value;
    Conga<mode> conga;
    EXPECT_EQ (conga.voice.pulseCapacitor.getCapacitanceValue(), 6.8e-9f);
    conga.rig.prepare (48000.0, 256);
    conga.rig.press();
    ASSERT_TRUE (conga.rig.render (256).first);
    EXPECT_FLOAT_EQ (conga.voice.pulseCapacitor.getCapacitanceValue(), 1.0e-9f);
    // The pulse resistance follows the host's value, 2000 ohm by default.
    EXPECT_FLOAT_EQ (conga.voice.pulseResistor.wdf.R, 2000.0f);
}

struct HeightCase
{
    vamba::Voice voice;
    float height;
};

TEST (CongaVoice, VelocityHeightsAtVelocity64)
{
    const dsp::Velocity_Params velocity { dsp::Velocity_Mode::On, 0.25f, 1.0f };
    const HeightCase cases[] = { { vamba::Voice::Conga_Low, 0.3472f }, { vamba::Voice::Conga_High, 0.3472f } };
    for (auto [voice, height] : cases)
        EXPECT_NEAR (dsp::BaseTrigger::velocityHeight (64, velocity, voice), height, 1.0e-4f);
}

TYPED_TEST (CongaVoiceTest, SoundsForItsHoldThenFallsSilentAtEveryRate)
{
    constexpr auto mode = TypeParam::value;
    const auto make = [] { return std::make_unique<Conga<mode>>(); };
    checks::expectSoundsForItsHoldThenSilence (make, false, 1.0f, 4.0);
    checks::expectSoundsForItsHoldThenSilence (make, true, dsp::DrumVoice::guardLimit, 6.0);

    // The hardest slap too.
    const auto slapped = []
    {
        auto conga = std::make_unique<Conga<mode>>();
        test::setParam (*conga->params.bite, 1.0f);
        test::setParam (*conga->params.attack, 5.0f);
        return conga;
    };
    checks::expectSoundsForItsHoldThenSilence (slapped, false, 1.0f, 4.0);
}

TEST (CongaVoice, BothModesSoundAlikeOnEqualSettings)
{
    Conga<CongaMode::Low> low;
    Conga<CongaMode::High> high;
    test::setParam (*low.params.tone, 0.55f);
    test::setParam (*low.params.bite, 0.4f);
    test::setParam (*high.params.bite, 0.4f);
    low.rig.prepare (48000.0, 512);
    high.rig.prepare (48000.0, 512);
    low.rig.press (100);
    high.rig.press (100);
    EXPECT_EQ (low.rig.renderBlocks (40, 512, false), high.rig.renderBlocks (40, 512, false));
}

TEST (CongaVoice, AttackFadesTheClickIn)
{
    // With no fade the click is there from the hit; a 5 ms fade holds the first samples down.
    std::vector<float> out[2];
    for (int slow = 0; slow < 2; ++slow)
    {
        Conga<CongaMode::Low> conga;
        test::setParam (*conga.params.attack, slow ? 5.0f : 0.0f);
        conga.rig.prepare (48000.0, 480);
        conga.rig.press (127);
        out[slow] = conga.rig.renderBlocks (1, 480, false);
    }
    float early[2] = {};
    for (int slow = 0; slow < 2; ++slow)
        for (size_t n = 0; n < 24; ++n)
            early[slow] = std::max (early[slow], std::abs (out[slow][n]));
    EXPECT_LT (early[1], 0.5f * early[0]);
}

TEST (CongaVoice, ResetZeroesBrokenWavesAndKeepsTheRest)
{
    Conga<CongaMode::High> conga;
    conga.rig.prepare (48000.0, 256);

    // A finite charge on the pulse capacitor survives a reset.
    conga.voice.pulseCapacitor.incident (0.25f);
    conga.voice.resetVoice();
    EXPECT_EQ (conga.voice.pulseCapacitor.wdf.a, 0.25f);

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    conga.voice.pulseCapacitor.incident (nan);
    conga.voice.resonator.source.incident (nan);
    conga.voice.resonator.rtype.incident (nan);
    conga.voice.resonator.rtype.reflected();
    conga.voice.resetVoice();

    conga.rig.press (127);
    const auto out = conga.rig.renderBlocks (20, 256, false);
    for (auto v : out)
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_GT (checks::peakOf (out), 0.05f);
}

TYPED_TEST (CongaVoiceTest, PreviewCopyPlaysLikeAFreshVoice)
{
    constexpr auto mode = TypeParam::value;
    Conga<mode> conga;
    chowdsp::ChainedArenaAllocator voiceArena { 4096 };
    dsp::DrumVoice::ConstructionArena copyArena { test::voiceConstructionArenaBytes };
    auto* copy = conga.voice.getWaveformVoice (voiceArena, &copyArena);
    ASSERT_NE (copy, nullptr);
    EXPECT_NE (dynamic_cast<dsp::CongaVoice<mode>*> (copy), nullptr);
    EXPECT_GT (copyArena.get_bytes_used(), 0u);

    test::VoiceRig copyRig { *copy };
    conga.rig.prepare (48000.0, 512);
    copyRig.prepare (48000.0, 512);
    conga.rig.press (100);
    copyRig.press (100);
    EXPECT_EQ (conga.rig.renderBlocks (40, 512), copyRig.renderBlocks (40, 512));
    std::destroy_at (copy);
}

TYPED_TEST (CongaVoiceTest, HitTrainAllocatesNothing)
{
    constexpr auto mode = TypeParam::value;
    Conga<mode> conga;
    test::setParam (*conga.params.bite, 0.5f);
    test::setParam (*conga.params.attack, 2.0f);
    checks::expectNoHeapMemoryOverHitTrain (conga.rig, 60);
}

TYPED_TEST (CongaVoiceTest, RendersForListening)
{
    constexpr auto mode = TypeParam::value;
    Conga<mode> conga;
    const auto out = checks::renderHits (conga.rig, 4, 0.25, 1.5);
    checks::writeRenderIfAsked (mode == CongaMode::Low ? "conga_low.wav" : "conga_high.wav", out, 48000.0);
    EXPECT_GT (checks::peakOf (out), 0.05f);
}

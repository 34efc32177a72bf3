/*
 * Pins the conga voice's numbers in both modes: the feedback its decay knob gives, the resonator
 * and pulse parts its knobs set, the velocity height, and how attack and reset change a hit. Each
 * test builds a fresh Conga, a voice with its own parameter set and a rig. Parameters are set
 * before the rig is prepared and pressed, and output is read after rendering. Typed tests run once
 * per mode through CongaModeTag.
 */
#include "dsp/voices/conga_voice.h"

#include "testing/set_parameter.h"
#include "testing/voice_under_test.h"
#include "tests/support/sound_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace conga_voice_test
{
using namespace vamba;
using dsp::CongaMode;
namespace measure = vamba::test::measure;
/** A conga on its own parameter set, as constructed. */
template <CongaMode mode>
using Conga = test::VoiceUnderTest<dsp::CongaVoice<mode>, dsp::CongaParams<mode>>;

template <CongaMode m>
struct CongaModeTag
{
    static constexpr CongaMode value = m;
};

template <typename T>
class CongaVoiceTest : public ::testing::Test
{
};

using CongaModes = ::testing::Types<CongaModeTag<CongaMode::Low>, CongaModeTag<CongaMode::High>>;
TYPED_TEST_SUITE (CongaVoiceTest, CongaModes);

struct FeedbackCase
{
    float decay, k, tolerance;
};

TEST (CongaVoice, DecayFeedbackAt44k1)
{
    Conga<CongaMode::Low> conga;
    // Decays below 1.0e-4 give no feedback at all: 0.99e-4 still yields exactly 0, while 1.0e-4
    // already gives about 0.00093.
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
    // 176400 Hz is four times 44100, and sqrt 4 = 2 doubles the exponent, so the feedback must
    // equal the 44.1 kHz value squared.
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
    // All three rows fit rg = 250.01 + 2000 (1 - pitch)^3, so pitch 0.5 adds 2000 x 0.125 = 250
    // ohm. Tone moves the capacitance from 50 nF at 0 to 5 nF at 1.
    const Case cases[] = {
        { 1.0f, 1.0f, 250.01f, 5.0e-9f },
        { 0.0f, 0.0f, 250.01f + 2000.0f, 5.0e-8f },
        { 0.5f, 0.0f, 250.01f + 2000.0f * 0.125f, 5.0e-8f },
    };
    for (auto [pitch, tone, rg, capacitance] : cases)
    {
        test::setParameter (*conga.params.pitch, pitch);
        test::setParameter (*conga.params.tone, tone);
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
    // As constructed the capacitor holds 6.8 nF, and only a render gives it the 1 nF of the cutoff
    // knob at zero, so the render must come before the second check.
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

TEST (CongaVoice, BothModesSoundAlikeOnEqualSettings)
{
    Conga<CongaMode::Low> low;
    Conga<CongaMode::High> high;
    // Only the low conga's tone is moved, to 0.55. Equal output then needs the high mode's
    // constructed settings to match wherever they reach the sound.
    test::setParameter (*low.params.tone, 0.55f);
    test::setParameter (*low.params.bite, 0.4f);
    test::setParameter (*high.params.bite, 0.4f);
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
        test::setParameter (*conga.params.attack, slow ? 5.0f : 0.0f);
        conga.rig.prepare (48000.0, 480);
        conga.rig.press (127);
        out[slow] = conga.rig.renderBlocks (1, 480, false);
    }
    // 24 samples are 0.5 ms at 48 kHz, a tenth of the 5 ms fade, where the faded click must stay
    // under half the unfaded one.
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
    // Reading the reflected wave carries the NaN onward inside the adaptor, so the reset must
    // clear more than the stored incident waves.
    conga.voice.resonator.rtype.reflected();
    conga.voice.resetVoice();

    // The reset voice must still render finite samples and sound above 0.05, so clearing broken
    // waves must not leave it silent.
    conga.rig.press (127);
    const auto out = conga.rig.renderBlocks (20, 256, false);
    for (auto v : out)
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_GT (measure::peak (out), 0.05f);
}
} // namespace conga_voice_test

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "testing/set_parameter.h"
#include "dsp/voices/rim.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"
#include "tests/dsp/voices/bridged_t_modes.h"
#include "tests/support/sound_measures.h"

namespace
{
using namespace vamba;
namespace measure = vamba::test::measure;
namespace bridged_t = vamba::test::bridged_t;
using Complex = std::complex<double>;

constexpr double rimRate = 48000.0;

/** The resonator's slowest free mode once the drive has passed: the diode then blocks, so the
    junction's up port looks into Rb = 10 kohm alone, through the parallel adaptor that joins them:
    what it sends up comes back scaled by (Rb - Ru) / (Rb + Ru). Per sample, with the capacitors'
    stored waves z2, z3 and the up wave u the junction's last scattering made:
        a = ((Rb - Ru) / (Rb + Ru) u, 0, z2, z3, 0),  b = S a,  then z2 = b2, z3 = b3, u = b0. */
Complex rimResonatorPole (const bridged_t::Parts& parts)
{
    const auto junction = bridged_t::junctionOf (parts, rimRate);
    const auto rb = 10000.0, ru = junction.upResistance;
    const auto back = (rb - ru) / (rb + ru);
    const auto& S = junction.S;
    const std::vector<std::vector<double>> step {
        { S[2][2], S[2][3], S[2][0] * back },
        { S[3][2], S[3][3], S[3][0] * back },
        { S[0][2], S[0][3], S[0][0] * back },
    };
    return bridged_t::slowestRing (bridged_t::eigenvalues (step));
}

double rimHz (Complex z) { return std::arg (z) * rimRate / (2.0 * std::numbers::pi); }
double rimFallDbPerSecond (Complex z) { return -measure::toDb (std::abs (z)) * rimRate; }
} // namespace

TEST (RimSound, ResonatorRingsAtItsBridgedTsMode)
{
    // Each resonator's defaults, with its pitch knob at its default and at its ends
    // (Rfb = base + (1 - pitch) 1 Mohm), and the second with a larger first capacitor. A soft-
    // clipped full-height pulse drives it; from 2 ms on the diode blocks and it rings freely.
    const bridged_t::Parts cases[] = {
        { 1100010.0, 5000.0, 4.7e-9, 4.7e-9 }, // resonator 1: 500010 + 0.6 Mohm
        { 500010.0, 5000.0, 4.7e-9, 4.7e-9 },
        { 1500010.0, 5000.0, 4.7e-9, 4.7e-9 },
        { 600000.0, 880.0, 2.2e-9, 4.0e-9 },   // resonator 2: 300000 + 0.3 Mohm
        { 1300000.0, 880.0, 2.2e-9, 4.0e-9 },
        { 600000.0, 880.0, 9.0e-9, 4.0e-9 },
    };
    for (const auto& parts : cases)
    {
        dsp::RimshotResonatorWDF resonator;
        resonator.prepare ((float) rimRate);
        resonator.setComponentValues ((float) parts.rfb, (float) parts.rg, (float) parts.c1, (float) parts.c2);
        std::vector<float> out (4800);
        for (size_t n = 0; n < out.size(); ++n)
            out[n] = resonator.processSample (n < 48 ? 0.70710677f : 0.0f); // a soft-clipped full pulse
        const auto pole = rimResonatorPole (parts);
        const auto from = 0.002, to = from + 60.0 / rimFallDbPerSecond (pole);
        const auto label = ::testing::Message() << parts.rfb << " " << parts.rg << " " << parts.c1 << " " << parts.c2;
        EXPECT_NEAR (measure::ringFrequency (out, rimRate, from, to), rimHz (pole), 0.003 * rimHz (pole)) << label;
        EXPECT_NEAR (measure::ringDecayRate (out, rimRate, from, to), rimFallDbPerSecond (pole), 0.02 * rimFallDbPerSecond (pole)) << label;
    }
}

/** The rim, dry, with no feedback ("decay" 0): each resonator rings freely once the pulse has
    passed, and the envelope multiplies its ring by the drain of Cs through 20 kohm. Resonator 2 is
    tuned far up (Rg 500 ohm, 1 nF and 1 nF) so that a low-pass takes resonator 1 alone. */
struct RimUnderTest
{
    explicit RimUnderTest (float snappy = 0.0f)
    {
        test::setParameter (*params.decay, 0.0f);
        test::setParameter (*params.snappy, snappy);
        test::setParameter (*params.resonatorRg[1], 500.0f);
        test::setParameter (*params.resonatorC58[1], 1.0e-9f);
        test::setParameter (*params.resonatorC59[1], 1.0e-9f);
    }

    /** One full-height hit; resonator 1's ring, taken out by zero-phase filters: a low-pass at
        1.5 kHz, and a high-pass at 150 Hz for the slow drift that the envelope carries. */
    std::vector<float> firstRing (double seconds)
    {
        rig.prepare (rimRate, 480);
        rig.press();
        const auto out = rig.renderBlocks ((int) std::ceil (seconds * rimRate / 480.0), 480, false);
        return measure::zeroPhaseHighpass (measure::zeroPhaseLowpass (out, rimRate, 1500.0), rimRate, 150.0);
    }

    chowdsp::ParamHolder root;
    dsp::RimParams params { &root };
    chowdsp::ArenaAllocator<std::vector<std::byte>> constructionArena { test::voiceConstructionArenaBytes };
    dsp::RimVoice voice { params, &constructionArena };
    test::VoiceRig rig { voice };
};

/** The envelope's drain: Cs = (1000 (1 - 0.75 snappy)^4 + 5) nF through 20 kohm, tau = 20000 Cs,
    as the trapezoidal rule's pole (1 - 1 / (2 fs tau)) / (1 + 1 / (2 fs tau)). */
double rimEnvelopePole (double snappy)
{
    const auto cs = (1000.0 * std::pow (1.0 - 0.75 * snappy, 4.0) + 5.0) * 1.0e-9;
    const auto a = 1.0 / (2.0 * rimRate * 20000.0 * cs);
    return (1.0 - a) / (1.0 + a);
}

/** Resonator 1 at its defaults (Rg 5 kohm, 4.7 nF and 4.7 nF) with pitch p: Rfb = 500010 + (1 - p) 1 Mohm. */
bridged_t::Parts rimFirstResonator (double pitch)
{
    return { 500010.0 + (1.0 - pitch) * 1.0e6, 5000.0, 4.7e-9, 4.7e-9 };
}

TEST (RimSound, FirstRingFollowsItsPitchAndTheEnvelopesDrain)
{
    struct Case
    {
        float pitch, snappy;
    };
    const Case cases[] = { { 0.4f, 0.0f }, { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 0.4f, 0.5f }, { 0.4f, 0.25f } };
    for (auto [pitch, snappy] : cases)
    {
        RimUnderTest rim { snappy };
        test::setParameter (*rim.params.pitch1, pitch);
        // The ring times the envelope: one damped sine whose pole is the product of the two.
        const auto pole = rimResonatorPole (rimFirstResonator (pitch)) * rimEnvelopePole (snappy);
        const auto from = 0.002, to = from + 50.0 / rimFallDbPerSecond (pole);
        const auto ring = rim.firstRing (to + 0.02);
        const auto label = ::testing::Message() << "pitch " << pitch << ", snappy " << snappy;
        EXPECT_NEAR (measure::ringFrequency (ring, rimRate, from, to), rimHz (pole), 0.002 * rimHz (pole)) << label;
        EXPECT_NEAR (measure::ringDecayRate (ring, rimRate, from, to), rimFallDbPerSecond (pole), 0.01 * rimFallDbPerSecond (pole)) << label;
    }
}

/** The output high-pass, s^2 / (s^2 + sqrt 2 s + 1) with s = (z - 1) / ((z + 1) tan (pi fc / fs))
    (the trapezoidal state-variable filter), and its level lift 2 (fc / 500)^1.5, on a ring of pole z. */
double rimCutDb (Complex z, double cutoffHz)
{
    const auto s = (z - 1.0) / ((z + 1.0) * std::tan (std::numbers::pi * cutoffHz / rimRate));
    return measure::toDb (std::abs (s * s / (s * s + std::sqrt (2.0) * s + 1.0)) * 2.0 * std::pow (cutoffHz / 500.0, 1.5));
}

TEST (RimSound, CutoffAndBalanceSetTheFirstRingsLevel)
{
    struct Setting
    {
        float cutoff = 2000.0f, balance = 3.0f;
    };
    struct Case
    {
        const char* what;
        Setting a, b;
        double expectedDb; // ring 1 in a over ring 1 in b
    };
    const auto pole = rimResonatorPole (rimFirstResonator (0.4)) * rimEnvelopePole (0.0);
    const Case cases[] = {
        { "cut at 2 kHz over 500 Hz", {}, { .cutoff = 500.0f }, rimCutDb (pole, 2000.0) - rimCutDb (pole, 500.0) },
        { "cut at 5 kHz over 500 Hz", { .cutoff = 5000.0f }, { .cutoff = 500.0f }, rimCutDb (pole, 5000.0) - rimCutDb (pole, 500.0) },
        { "balance +12 dB over -12 dB", { .balance = 12.0f }, { .balance = -12.0f }, 24.0 },
    };
    for (const auto& c : cases)
    {
        const auto ringOf = [] (const Setting& setting)
        {
            RimUnderTest rim;
            test::setParameter (*rim.params.lowCut, setting.cutoff);
            test::setParameter (*rim.params.oscGain[0], setting.balance);
            return rim.firstRing (0.05);
        };
        const auto a = ringOf (c.a), b = ringOf (c.b);
        // From 6 ms, when the clipped head has passed, over 40 dB of the ring.
        const auto from = 0.006, to = from + 40.0 / rimFallDbPerSecond (pole);
        const auto levelOf = [&] (const std::vector<float>& x)
        { return measure::ringAmplitude (x, rimRate, rimHz (pole), rimFallDbPerSecond (pole), from, from, to); };
        EXPECT_NEAR (measure::toDb (levelOf (a) / levelOf (b)), c.expectedDb, 0.05) << c.what;
    }
}

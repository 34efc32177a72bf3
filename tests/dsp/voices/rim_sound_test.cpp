#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "testing/set_parameter.h"
#include "dsp/voices/rim.h"
#include "testing/test_signals.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"
#include "tests/dsp/voices/bridged_t_modes.h"
#include "tests/support/sound_measures.h"

namespace rim_sound_test
{
using namespace vamba;
namespace measure = vamba::test::measure;
namespace bridged_t = vamba::test::bridged_t;
using Complex = std::complex<double>;

using vamba::test::sampleRate;

/** The resonator's slowest free mode once the drive has passed: the diode then blocks, so the
    junction's up port looks into Rb = 10 kohm alone, through the parallel adaptor that joins them:
    what it sends up comes back scaled by (Rb - Ru) / (Rb + Ru). Per sample, with the capacitors'
    stored waves z2, z3 and the up wave u the junction's last scattering made:
        a = ((Rb - Ru) / (Rb + Ru) u, 0, z2, z3, 0),  b = S a,  then z2 = b2, z3 = b3, u = b0. */
Complex rimResonatorPole (const bridged_t::Parts& parts)
{
    const auto junction = bridged_t::junctionOf (parts, sampleRate);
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

double rimHz (Complex z) { return std::arg (z) * sampleRate / (2.0 * std::numbers::pi); }
double rimFallDbPerSecond (Complex z) { return -measure::toDb (std::abs (z)) * sampleRate; }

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
        resonator.prepare ((float) sampleRate);
        resonator.setComponentValues ((float) parts.rfb, (float) parts.rg, (float) parts.c1, (float) parts.c2);
        std::vector<float> out (4800);
        for (size_t n = 0; n < out.size(); ++n)
            out[n] = resonator.processSample (n < 48 ? 0.70710677f : 0.0f); // a soft-clipped full pulse
        const auto pole = rimResonatorPole (parts);
        const auto from = 0.002, to = from + 60.0 / rimFallDbPerSecond (pole);
        const auto label = ::testing::Message() << parts.rfb << " " << parts.rg << " " << parts.c1 << " " << parts.c2;
        EXPECT_NEAR (measure::ringFrequency (out, sampleRate, from, to), rimHz (pole), 0.003 * rimHz (pole)) << label;
        EXPECT_NEAR (measure::ringDecayRate (out, sampleRate, from, to), rimFallDbPerSecond (pole), 0.02 * rimFallDbPerSecond (pole)) << label;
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
        rig.prepare (sampleRate, 480);
        rig.press();
        const auto out = rig.renderBlocks ((int) std::ceil (seconds * sampleRate / 480.0), 480, false);
        return measure::zeroPhaseHighpass (measure::zeroPhaseLowpass (out, sampleRate, 1500.0), sampleRate, 150.0);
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
    const auto a = 1.0 / (2.0 * sampleRate * 20000.0 * cs);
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
        EXPECT_NEAR (measure::ringFrequency (ring, sampleRate, from, to), rimHz (pole), 0.002 * rimHz (pole)) << label;
        EXPECT_NEAR (measure::ringDecayRate (ring, sampleRate, from, to), rimFallDbPerSecond (pole), 0.01 * rimFallDbPerSecond (pole)) << label;
    }
}

/** The output high-pass, s^2 / (s^2 + sqrt 2 s + 1) with s = (z - 1) / ((z + 1) tan (pi fc / fs))
    (the trapezoidal state-variable filter), and its level lift 2 (fc / 500)^1.5, on a ring of pole z. */
double rimCutDb (Complex z, double cutoffHz)
{
    const auto s = (z - 1.0) / ((z + 1.0) * std::tan (std::numbers::pi * cutoffHz / sampleRate));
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
        { return measure::ringAmplitude (x, sampleRate, rimHz (pole), rimFallDbPerSecond (pole), from, from, to); };
        EXPECT_NEAR (measure::toDb (levelOf (a) / levelOf (b)), c.expectedDb, 0.05) << c.what;
    }
}

struct RimKnobs
{
    double decay = 0.4, snappy = 0.5, cutoff = 2000.0, pitch1 = 0.4, pitch2 = 0.7;
    double feedbackCut1 = 4000.1, feedbackCut2 = 4000.1, balance1 = 3.0, balance2 = 3.0;
};

/** A full-height rim hit worked through its stages in double precision, the two resonators being
    their own class (held to their circuit by its own tests and the first test here). Each
    resonator is driven by d / sqrt (1 + d^2), d the 1 ms pulse (48 samples) plus its last output
    through the first-order low-pass b0 = b1 = 2 decay t / (1 + t), a1 = (t - 1) / (1 + t),
    t = tan (pi fc / fs). The envelope: the pulse behind 1 kohm and the diode (Is 2.64e-9 A,
    Vt 0.03975 V) into Cs = (1000 (1 - 0.75 snappy)^4 + 5) nF shunted by 20 kohm, Cs by the
    trapezoidal rule (v = g + R_C i_C, R_C = 1 / (2 fs Cs), g = v + R_C i_C of the sample before),
    each sample's diode current solved exactly. The sum of the two rings at their balance gains
    times the envelope; the trapezoidal state-variable high-pass (k = sqrt 2); 2 (fc / 500)^1.5;
    x / sqrt (1 + x^2). */
std::vector<double> rimHitReference (const RimKnobs& knobs, size_t length)
{
    dsp::RimshotResonatorWDF resonators[2];
    const bridged_t::Parts parts[2] = { { 500010.0 + (1.0 - knobs.pitch1) * 1.0e6, 5000.0, 4.7e-9, 4.7e-9 },
                                        { 300000.0 + (1.0 - knobs.pitch2) * 1.0e6, 880.0, 2.2e-9, 4.0e-9 } };
    const double cuts[2] = { knobs.feedbackCut1, knobs.feedbackCut2 };
    const double gains[2] = { measure::fastDbToGain (knobs.balance1), measure::fastDbToGain (knobs.balance2) };
    double b[2], a1[2], z[2] = {}, last[2] = {};
    for (size_t r = 0; r < 2; ++r)
    {
        resonators[r].prepare ((float) sampleRate);
        resonators[r].setComponentValues ((float) parts[r].rfb, (float) parts[r].rg, (float) parts[r].c1, (float) parts[r].c2);
        const auto t = std::tan (std::numbers::pi * cuts[r] / sampleRate);
        b[r] = 2.0 * knobs.decay * t / (1.0 + t);
        a1[r] = (t - 1.0) / (1.0 + t);
    }

    constexpr double rs2 = 1000.0, rs1 = 20000.0, is = 2.64e-9, vt = 0.03975;
    const auto shrink = 1.0 - 0.75 * knobs.snappy;
    const auto rc = 1.0 / (2.0 * sampleRate * (1000.0 * std::pow (shrink, 4.0) + 5.0) * 1.0e-9);
    double g = 0.0;

    const auto hpG = std::tan (std::numbers::pi * knobs.cutoff / sampleRate), hpK = std::sqrt (2.0);
    const auto c1 = 1.0 / (1.0 + hpG * (hpG + hpK)), c2 = hpG * c1, c3 = hpG * c2, ck = (hpG + hpK) * c1;
    const auto lift = 2.0 * std::pow (knobs.cutoff / 500.0, 1.5);
    double ic1 = 0.0, ic2 = 0.0;

    std::vector<double> out (length);
    for (size_t n = 0; n < length; ++n)
    {
        const auto pulse = n < 48 ? 1.0 : 0.0;
        double rings = 0.0;
        for (size_t r = 0; r < 2; ++r)
        {
            const auto fed = b[r] * last[r] + z[r];
            z[r] = b[r] * last[r] - a1[r] * fed;
            const auto d = pulse + fed;
            last[r] = resonators[r].processSample ((float) (d / std::sqrt (1.0 + d * d)));
            rings += gains[r] * last[r];
        }

        // Cs's voltage for a diode current i: v = (g + R_C i) / (1 + R_C / Rs1).
        const auto capacitor = [&] (double i) { return (g + rc * i) / (1.0 + rc / rs1); };
        const auto excess = [&] (double vd)
        {
            const auto i = is * std::expm1 (vd / vt);
            return pulse - rs2 * i - vd - capacitor (i);
        };
        double low = -5.0, high = 5.0;
        for (int step = 0; step < 200; ++step)
            (excess (0.5 * (low + high)) > 0.0 ? low : high) = 0.5 * (low + high);
        const auto current = is * std::expm1 (0.5 * (low + high) / vt);
        const auto envelope = capacitor (current);
        g = envelope + rc * (current - envelope / rs1);

        const auto h3 = envelope * rings - ic2;
        const auto h1 = c1 * ic1 + c2 * h3, h2 = ic2 + c2 * ic1 + c3 * h3;
        const auto x = lift * (c1 * h3 - ck * ic1);
        ic1 = 2.0 * h1 - ic1;
        ic2 = 2.0 * h2 - ic2;
        out[n] = x / std::sqrt (1.0 + x * x);
    }
    return out;
}

TEST (RimSound, HitFollowsItsFeedbackEnvelopeAndBalance)
{
    const RimKnobs cases[] = {
        {},                                          // the defaults: decay 0.4, snappy 0.5, cut 2 kHz
        // (the output clip takes four samples at a time by a 12-bit reciprocal square root)
        { .decay = 1.0 },                            // the most feedback, through low-passes at 4 kHz
        { .decay = 1.0, .feedbackCut1 = 500.0, .feedbackCut2 = 8000.0 },
        { .decay = 0.7, .snappy = 0.0, .cutoff = 800.0, .balance1 = -6.0, .balance2 = 9.0 },
    };
    for (const auto& knobs : cases)
    {
        RimUnderTest rim { (float) knobs.snappy };
        test::setParameter (*rim.params.decay, (float) knobs.decay);
        test::setParameter (*rim.params.resonatorRg[1], 880.0f); // resonator 2 back at its defaults
        test::setParameter (*rim.params.resonatorC58[1], 2.2e-9f);
        test::setParameter (*rim.params.resonatorC59[1], 4.0e-9f);
        test::setParameter (*rim.params.lowCut, (float) knobs.cutoff);
        test::setParameter (*rim.params.pitch1, (float) knobs.pitch1);
        test::setParameter (*rim.params.pitch2, (float) knobs.pitch2);
        test::setParameter (*rim.params.feedbackCutoff[0], (float) knobs.feedbackCut1);
        test::setParameter (*rim.params.feedbackCutoff[1], (float) knobs.feedbackCut2);
        test::setParameter (*rim.params.oscGain[0], (float) knobs.balance1);
        test::setParameter (*rim.params.oscGain[1], (float) knobs.balance2);
        rim.rig.prepare (sampleRate, 480);
        rim.rig.press();
        const auto out = rim.rig.renderBlocks (20, 480, false);
        EXPECT_LT (measure::strayDb (rimHitReference (knobs, out.size()), out), -45.0)
            << "decay " << knobs.decay << ", snappy " << knobs.snappy << ", cut " << knobs.cutoff << ", feedback cuts "
            << knobs.feedbackCut1 << " " << knobs.feedbackCut2 << ", balance " << knobs.balance1 << " " << knobs.balance2;
    }
}

/** The third-order Wright omega estimate the resonator's diode takes: 0 below -3.3414595, the cubic
    0.6313183 + 0.36319527 x + 0.047759313 x^2 - 0.0013142931 x^3 below 8, x - ln x above, ln x
    = 0.6931472 (e + p (m)) for x = m 2^e, m in [1, 2), p (m) = -2.2134752 + 3.148298 m
    - 1.0988653 m^2 + 0.16404256 m^3. */
double rimOmega (double x)
{
    if (x < -3.3414595)
        return 0.0;
    if (x < 8.0)
        return 0.6313183 + 0.36319527 * x + 0.047759313 * x * x - 0.0013142931 * x * x * x;
    int e = 0;
    const auto m = 2.0 * std::frexp (x, &e);
    return x - 0.6931472 * ((e - 1) + (-2.2134752 + 3.148298 * m - 1.0988653 * m * m + 0.16404256 * m * m * m));
}

/** The diode's wave rule (Is 2.64e-9 A, Vt 0.0265 V) at a port of resistance R:
    b = a + 2 R Is - 2 Vt O (ln (R Is / Vt) + (a + R Is) / Vt). */
double rimDiodeReflection (double a, double r)
{
    constexpr double is = 2.64e-9, vt = 0.0265;
    return a + 2.0 * r * is - 2.0 * vt * rimOmega (std::log (r * is / vt) + (a + r * is) / vt);
}

/** One rimshot resonator worked through its circuit in double precision. The drive's loop: the
    source (100 ohm) behind Cin = 10 nF, shunted by Ra = 100 kohm, feeds node A; the diode
    (Is 2.64e-9 A, Vt 0.0265 V) from A to B; Rc = 47 kohm from B to the amplifier input P; Rb =
    10 kohm from P to ground, and the bridged-T junction between ground and P, which its up port
    shows as w + Ru i0: the wave w its last scattering sent up behind its adapted resistance Ru. Cin by
    the trapezoidal rule (v = h + R_C i, R_C = 1 / (2 fs Cin), h = v + R_C i of the sample before);
    the diode's current from its wave rule. Then the junction scatters a0 = V(P) + Ru i0 with
    the capacitors' stored waves, b = S (a0, 0, z2, z3, 0); the output is the voltage of the second
    capacitor plus that of Rg, (z3 + b3) / 2 + b4 / 2. */
std::vector<double> rimResonatorReference (const bridged_t::Parts& parts, const std::vector<double>& drive)
{
    constexpr double rSource = 100.0, ra = 100000.0, rb = 10000.0, rcSeries = 47000.0;
    const auto rCin = 1.0 / (2.0 * sampleRate * 1.0e-8);
    const auto junction = bridged_t::junctionOf (parts, sampleRate);
    const auto& S = junction.S;
    const auto ru = junction.upResistance;

    double h = 0.0, w = 0.0, z2 = 0.0, z3 = 0.0;
    std::vector<double> out (drive.size());
    for (size_t n = 0; n < drive.size(); ++n)
    {
        const auto branch = rSource + rCin;
        // Node voltages for a diode current i: A from the drive branch and Ra, P from Rb and the
        // junction (connected with its first node to ground: V(P) = -(w + Ru i0)).
        const auto nodeA = [&] (double i) { return ((drive[n] - h) / branch - i) / (1.0 / branch + 1.0 / ra); };
        const auto nodeP = [&] (double i) { return (i - w / ru) / (1.0 / rb + 1.0 / ru); };
        // The diode meets the loop as a source of its open voltage behind the loop's resistance,
        // and answers by its wave rule.
        const auto loopResistance = 1.0 / (1.0 / branch + 1.0 / ra) + rcSeries + 1.0 / (1.0 / rb + 1.0 / ru);
        const auto incident = nodeA (0.0) - nodeP (0.0);
        const auto reflected = rimDiodeReflection (incident, loopResistance);
        const auto i = (incident - reflected) / (2.0 * loopResistance);
        const auto a = nodeA (i), p = nodeP (i);
        const auto branchCurrent = (drive[n] - h - a) / branch;
        h = h + 2.0 * rCin * branchCurrent;

        const std::array<double, 5> waves { -2.0 * p - w, 0.0, z2, z3, 0.0 }; // u0 + Ru i0, u0 = -V(P)
        std::array<double, 5> b {};
        for (size_t j = 0; j < 5; ++j)
            for (size_t k = 0; k < 5; ++k)
                b[j] += S[j][k] * waves[k];
        out[n] = 0.5 * (z3 + b[3]) + 0.5 * b[4];
        z2 = b[2];
        z3 = b[3];
        w = b[0];
    }
    return out;
}

TEST (RimSound, ResonatorFollowsItsDriveLoop)
{
    // The soft-clipped full pulse, and a burst of 300 Hz that swings both ways (the diode blocks
    // one half), on resonator 1's and resonator 2's defaults.
    std::vector<double> pulse (4800), burst (4800);
    for (size_t n = 0; n < pulse.size(); ++n)
    {
        pulse[n] = n < 48 ? 0.70710677 : 0.0;
        burst[n] = n < 480 ? 0.7 * std::sin (2.0 * std::numbers::pi * 300.0 * (double) n / sampleRate) : 0.0;
    }
    const bridged_t::Parts resonators[] = { { 1100010.0, 5000.0, 4.7e-9, 4.7e-9 }, { 600000.0, 880.0, 2.2e-9, 4.0e-9 } };
    for (const auto& parts : resonators)
        for (const auto* drive : { &pulse, &burst })
        {
            dsp::RimshotResonatorWDF resonator;
            resonator.prepare ((float) sampleRate);
            resonator.setComponentValues ((float) parts.rfb, (float) parts.rg, (float) parts.c1, (float) parts.c2);
            std::vector<float> out (drive->size());
            for (size_t n = 0; n < out.size(); ++n)
                out[n] = resonator.processSample ((float) (*drive)[n]);
            EXPECT_LT (measure::strayDb (rimResonatorReference (parts, *drive), out), -60.0)
                << parts.rfb << " ohm, " << (drive == &pulse ? "pulse" : "burst");
        }
}
} // namespace rim_sound_test

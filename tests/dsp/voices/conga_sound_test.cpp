#include "testing/set_parameter.h"
#include "dsp/voices/conga_voice.h"
#include "testing/test_signals.h"

#include "testing/test_voice.h"
#include "testing/voice_fixture.h"
#include "tests/dsp/voices/bridged_t_modes.h"
#include "tests/support/sound_measures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <complex>
#include <numbers>
#include <vector>

namespace measure = vamba::test::measure;
namespace bridged_t = vamba::test::bridged_t;

namespace conga_sound_test
{
using namespace vamba;
using dsp::CongaMode;
using vamba::test::sampleRate;

/** A conga on its own parameter set; one full-height hit, dry. */
template <CongaMode mode>
struct CongaUnderTest
{
    dsp::CongaParams<mode> params { nullptr };
    dsp::DrumVoice::ConstructionArena arena { test::voiceConstructionArenaBytes };
    dsp::CongaVoice<mode> voice { params, &arena };
    test::VoiceRig rig { voice };

    std::vector<float> hit (double seconds)
    {
        rig.prepare (sampleRate, 480);
        rig.press();
        return rig.renderBlocks ((int) std::ceil (seconds * sampleRate / 480.0), 480, false);
    }
};

struct CongaKnobs
{
    double pitch = 0.15, decay = 0.7, tone = 0.3, rfb = 850000.0;
};

/** The resonator's parts: Rg = 250.01 + 2000 (1 - pitch)^3 ohm (pitch low and pitch high at their
    defaults), both capacitors from the range 5 nF to 50 nF (skew 0.4920239) at 1 - tone. */
bridged_t::Parts congaParts (const CongaKnobs& knobs)
{
    const auto c = 5.0e-9 + 4.5e-8 * std::pow (1.0 - knobs.tone, 1.0 / 0.4920239);
    return { knobs.rfb, 250.01 + 2000.0 * std::pow (1.0 - knobs.pitch, 3.0), c, c };
}

/** The decay's feedback: 0 below 1e-4, else 0.001^(sqrt (fs / 44100) / (44100 T)) with T from the
    range 1.8e-5 to 3.16e-5 s (skew 8.218367). */
double congaFeedback (double decay)
{
    if (decay < 1.0e-4)
        return 0.0;
    const auto T = 1.8e-5 + (3.16e-5 - 1.8e-5) * std::pow (decay, 1.0 / 8.218367);
    return std::pow (0.001, std::sqrt (sampleRate / 44100.0) / (44100.0 * T));
}

/** The ring of the resonator once the click has passed, small enough for the output's soft clip to
    be linear. Per sample, with the capacitors' stored waves z2, z3, the junction's last up wave w
    and the previous output y: the source's voltage is -k y, so it sends down a0 = -2 k y - w;
    b = S (a0, 0, z2, z3, 0); the output is the voltage of Rg plus that of the second capacitor,
    y = b4 / 2 + (z3 + b3) / 2; then z2 = b2, z3 = b3, w = b0. Its slowest ringing mode. */
std::complex<double> congaPole (const CongaKnobs& knobs)
{
    const auto& S = bridged_t::junctionOf (congaParts (knobs), sampleRate).S;
    const auto k = congaFeedback (knobs.decay);
    // a0 = -w - 2k y; each row is one new state as a sum over (z2, z3, w, y).
    const auto row = [&] (size_t j) { return std::vector<double> { S[j][2], S[j][3], -S[j][0], -2.0 * k * S[j][0] }; };
    const auto b2 = row (2), b3 = row (3), b4 = row (4), b0 = row (0);
    std::vector<double> y (4);
    for (size_t i = 0; i < 4; ++i)
        y[i] = 0.5 * b4[i] + 0.5 * b3[i] + (i == 1 ? 0.5 : 0.0);
    return bridged_t::slowestRing (bridged_t::eigenvalues ({ b2, b3, b0, y }));
}

double congaHz (std::complex<double> z) { return std::arg (z) * sampleRate / (2.0 * std::numbers::pi); }
double congaFallDbPerSecond (std::complex<double> z) { return -measure::toDb (std::abs (z)) * sampleRate; }

template <CongaMode mode>
void expectCongaRings (const CongaKnobs& knobs)
{
    CongaUnderTest<mode> conga;
    test::setParameter (*conga.params.pitch, (float) knobs.pitch);
    test::setParameter (*conga.params.decay, (float) knobs.decay);
    test::setParameter (*conga.params.tone, (float) knobs.tone);
    test::setParameter (*conga.params.res_rfb, (float) knobs.rfb);
    const auto pole = congaPole (knobs);
    // 30 to 60 dB into the ring the click is long gone and the soft clip is linear.
    const auto from = 30.0 / congaFallDbPerSecond (pole), to = 60.0 / congaFallDbPerSecond (pole);
    const auto out = conga.hit (to + 0.02);
    const auto label = ::testing::Message() << "pitch " << knobs.pitch << ", decay " << knobs.decay << ", tone " << knobs.tone << ", Rfb " << knobs.rfb;
    EXPECT_NEAR (measure::ringFrequency (out, sampleRate, from, to), congaHz (pole), 0.001 * congaHz (pole)) << label;
    EXPECT_NEAR (measure::ringDecayRate (out, sampleRate, from, to), congaFallDbPerSecond (pole), 0.01 * congaFallDbPerSecond (pole)) << label;
}

TEST (CongaSound, LowRingsAtTheResonatorsModeForItsKnobs)
{
    const CongaKnobs cases[] = {
        {},                   // the defaults: pitch 0.15, decay 0.7, tone 0.3, Rfb 850 kohm
        { .pitch = 0.0 },     // the pitch knob's ends: Rg = pitch low + pitch high, and pitch low
        { .pitch = 1.0 },
        { .tone = 0.0 },      // the tone knob's ends: 50 nF and 5 nF
        { .tone = 1.0 },
        { .decay = 0.0 },     // no feedback
        { .decay = 1.0 },
        { .rfb = 100000.0 },  // the smallest bridge resistor
    };
    for (const auto& knobs : cases)
        expectCongaRings<CongaMode::Low> (knobs);
}

TEST (CongaSound, HighRingsAtTheResonatorsModeForItsKnobs)
{
    expectCongaRings<CongaMode::High> ({ .tone = 0.55 }); // conga high's default tone
    expectCongaRings<CongaMode::High> ({ .pitch = 0.6, .tone = 0.55 });
}

TEST (CongaSound, AttackFadesTheClickInOverItsLength)
{
    // The fade climbs by 1 / L per sample from the hit, L = trunc (attack ms 0.001 fs) with the knob's
    // value as the voice reads it (a value that comes back a hair under a whole millisecond from
    // the knob's skewed range truncates one sample short). Until the shorter of two fades ends,
    // everything the click rings scales with 1 / L, so two attacks give outputs in the inverse ratio
    // of their lengths. Without the decay's feedback the resonator is linear, and undoing the
    // output's soft clip, v = y / sqrt (1 - y^2), gives its voltage back.
    struct Case
    {
        float attackA, attackB;
    };
    const Case cases[] = { { 5.0f, 2.5f }, { 1.0f, 3.0f }, { 0.5f, 4.0f }, { 0.1f, 2.0f } };
    for (auto [attackA, attackB] : cases)
    {
        int fadeA = 0, fadeB = 0;
        const auto render = [] (float attack, int& fade)
        {
            CongaUnderTest<CongaMode::Low> conga;
            test::setParameter (*conga.params.attack, attack);
            test::setParameter (*conga.params.decay, 0.0f);
            fade = (int) (conga.params.attack->get_modulated_value() * 0.001f * (float) sampleRate);
            auto out = conga.hit (0.01);
            for (auto& y : out)
                y = y / std::sqrt (1.0f - y * y);
            return out;
        };
        const auto a = render (attackA, fadeA), b = render (attackB, fadeB);
        double worst = 0.0;
        for (int n = 0; n < std::min (fadeA, fadeB); ++n)
            if (b[(size_t) n] != 0.0f)
                worst = std::max (worst, std::abs (a[(size_t) n] / b[(size_t) n] * (double) fadeA / (double) fadeB - 1.0));
        EXPECT_LT (worst, 1.0e-4) << attackA << " ms against " << attackB << " ms";
    }
}

/** The slap's standard Gaussian values, in pairs, as the voice draws them: the generator
    s <- 196314165 s + 907633515 (mod 2^32) twice, u = (s >> 8) 2^-24; r = sqrt (-2 min (ln (1 - u1), 0)),
    theta = 2 pi u2 - pi, the pair r S (pi / 2 - |theta|), r S (theta) with the polynomial sine S and
    the logarithm 0.6931472 log2, log2 (2^e m) = e + ((-0.08213036 m + 0.6497095) m^2
    + (-2.1341298 m + 4.086378)) m - 2.5198274 for m in [1, 2). */
struct CongaSlapNoise
{
    std::uint32_t state = 1164203639u;

    static double sine (double t)
    {
        const auto t2 = t * t;
        return t * (9.869605 - t2) * (0.10125663 - 0.0065009617 * t2 + 0.00013989932 * t2 * t2);
    }

    static double ln (double x)
    {
        int e = 0;
        const auto m = 2.0 * std::frexp (x, &e); // x = 2^(e - 1) m, m in [1, 2)
        return 0.6931472 * ((e - 1) + ((-0.08213036 * m + 0.6497095) * m * m + (-2.1341298 * m + 4.086378)) * m - 2.5198274);
    }

    std::array<double, 2> nextPair()
    {
        state = state * 196314165u + 907633515u;
        const auto u1 = (double) (state >> 8) * 0x1.0p-24;
        state = state * 196314165u + 907633515u;
        const auto u2 = (double) (state >> 8) * 0x1.0p-24;
        const auto r = std::sqrt (-2.0 * std::min (ln (1.0 - u1), 0.0));
        const auto theta = 2.0 * std::numbers::pi * u2 - std::numbers::pi;
        return { r * sine (0.5 * std::numbers::pi - std::abs (theta)), r * sine (theta) };
    }
};

struct CongaHitKnobs
{
    CongaKnobs resonator;
    double slap = 0.0, pulseCutoff = 0.0, pulseRp = 2000.0;
};

/** A full-height conga hit with no attack fade, worked through its stages in double precision.
    The pulse circuit: the 1 ms pulse (48 samples) times 100 behind 4.7 kohm and Cp (the range 1 nF
    to 10 nF, centre 3.3 nF, at the pulse cutoff), into a node held from below by the diode to
    ground (Is 4.352e-9 A, Vt 0.0492701 V: it conducts when the node falls under ground) and loaded
    by 22 kohm + Rp in series; the click is the voltage across Rp. Cp by the trapezoidal rule, as
    its wave-digital element runs: v_C = h + R_C i with R_C = 1 / (2 fs Cp), h = v_C + R_C i of the
    sample before; the node's voltage solved exactly each sample. Then -1.2954988e-9; the slap,
    x (1 + 20 slap g); x / 2 less k times the last output into the resonator (its source, its
    junction's scattering, the voltage of Rg plus that of the second capacitor); y = v / sqrt (1 + v^2). */
std::vector<double> congaHitReference (const CongaHitKnobs& knobs, size_t length)
{
    constexpr double rs = 4700.0, is = 4.352e-9, vt = 0.0492701;
    const auto cp = measure::centredRangeValue (1.0e-9, 1.0e-8, 3.3e-9, knobs.pulseCutoff);
    const auto rc = 1.0 / (2.0 * sampleRate * cp), r2 = 22000.0 + knobs.pulseRp;
    const auto& S = bridged_t::junctionOf (congaParts (knobs.resonator), sampleRate).S;
    const auto k = congaFeedback (knobs.resonator.decay);

    CongaSlapNoise noise;
    std::array<double, 2> pair {};
    double h = 0.0, z2 = 0.0, z3 = 0.0, w = 0.0, y = 0.0;
    std::vector<double> out (length);
    for (size_t n = 0; n < length; ++n)
    {
        // Source minus capacitor minus node equals (rs + rc) times the current into the node.
        const auto source = n < 48 ? 100.0 : 0.0;
        const auto excess = [&] (double v) { return source - h - v - (rs + rc) * (v / r2 - is * std::expm1 (-v / vt)); };
        double low = -5.0, high = 200.0;
        for (int step = 0; step < 200; ++step)
            (excess (0.5 * (low + high)) > 0.0 ? low : high) = 0.5 * (low + high);
        const auto node = 0.5 * (low + high);
        const auto current = node / r2 - is * std::expm1 (-node / vt);
        h = h + 2.0 * rc * current; // v_C now, plus R_C i for the next sample
        auto x = node * knobs.pulseRp / r2 - 1.2954988e-9;

        if (n % 2 == 0)
            pair = noise.nextPair();
        x *= 1.0 + 20.0 * knobs.slap * pair[n % 2];

        const auto a0 = 2.0 * (0.5 * x - k * y) - w;
        const std::array<double, 5> a { a0, 0.0, z2, z3, 0.0 };
        std::array<double, 5> b {};
        for (size_t j = 0; j < 5; ++j)
            for (size_t i = 0; i < 5; ++i)
                b[j] += S[j][i] * a[i];
        const auto v = 0.5 * b[4] + 0.5 * (z3 + b[3]);
        z2 = b[2];
        z3 = b[3];
        w = b[0];
        y = v / std::sqrt (1.0 + v * v);
        out[n] = y;
    }
    return out;
}

TEST (CongaSound, HitFollowsItsClickSlapAndResonator)
{
    const CongaHitKnobs cases[] = {
        {},                                                         // the defaults, no slap
        { .resonator = {}, .slap = 0.5 },                           // the slap's noise at half and full level
        { .resonator = { .decay = 0.0 }, .slap = 1.0 },
        { .resonator = {}, .pulseCutoff = 1.0, .pulseRp = 1000.0 }, // the pulse circuit's other ends: 10 nF, 1 kohm
        { .resonator = { .pitch = 0.6, .tone = 0.55 }, .pulseCutoff = 0.4, .pulseRp = 3000.0 },
    };
    for (const auto& knobs : cases)
    {
        CongaUnderTest<CongaMode::Low> conga;
        test::setParameter (*conga.params.pitch, (float) knobs.resonator.pitch);
        test::setParameter (*conga.params.decay, (float) knobs.resonator.decay);
        test::setParameter (*conga.params.tone, (float) knobs.resonator.tone);
        test::setParameter (*conga.params.res_rfb, (float) knobs.resonator.rfb);
        test::setParameter (*conga.params.bite, (float) knobs.slap);
        test::setParameter (*conga.params.pulse_cutoff, (float) knobs.pulseCutoff);
        test::setParameter (*conga.params.pulse_rp, (float) knobs.pulseRp);
        test::setParameter (*conga.params.attack, 0.0f);
        const auto out = conga.hit (0.1);
        EXPECT_LT (measure::strayDb (congaHitReference (knobs, out.size()), out), -60.0)
            << "slap " << knobs.slap << ", pulse cutoff " << knobs.pulseCutoff << ", Rp " << knobs.pulseRp << ", decay " << knobs.resonator.decay;
    }
}
} // namespace conga_sound_test

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "testing/set_parameter.h"
#include "dsp/voices/block.h"
#include "testing/test_signals.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"
#include "tests/dsp/voices/bridged_t_modes.h"
#include "tests/support/sound_measures.h"

namespace block_sound_test
{
using namespace vamba;
namespace measure = vamba::test::measure;
using Complex = std::complex<double>;

using vamba::test::sampleRate;

/** The block on its own parameter set; one full-height hit, dry. */
struct BlockUnderTest
{
    std::vector<float> hit (double seconds)
    {
        rig.prepare (sampleRate, 480);
        rig.press();
        return rig.renderBlocks ((int) std::ceil (seconds * sampleRate / 480.0), 480, false);
    }

    chowdsp::ParamHolder root;
    dsp::BlockParams params { &root };
    chowdsp::ArenaAllocator<std::vector<std::byte>> constructionArena { test::voiceConstructionArenaBytes };
    dsp::BlockVoice voice { params, &constructionArena };
    test::VoiceRig rig { voice };
};

/** The damping for "block_decay" d: the range 0.01 to 1 (skew 0.48914245) at 1 - 0.9 d. */
double blockDamping (double decay)
{
    return 0.01 + 0.99 * std::pow (1.0 - 0.9 * decay, 1.0 / 0.48914245);
}

/** The least-damped pole of the resonator, as a digital pole. In time normalised to 2 pi f,
    H(s) = 1 / ((s^2 + 2 r s + 1)^2 + 4 k r^2), so s^2 + 2 r s + 1 = +-2 j r sqrt k, and
    s = -r + sqrt (r^2 - 1 + 2 j r sqrt k) (and its mirror images); the trapezoidal rule with
    g = tan (pi f / fs) maps s to z = (1 + g s) / (1 - g s). */
Complex blockPole (double hz, double fb, double decay)
{
    const auto r = blockDamping (decay);
    const auto k = 0.95 * fb;
    const auto g = std::tan (std::numbers::pi * hz / sampleRate);
    Complex slowest {};
    for (double sign : { 1.0, -1.0 })
        for (double root : { 1.0, -1.0 })
        {
            const auto s = -r + root * std::sqrt (Complex { r * r - 1.0, sign * 2.0 * r * std::sqrt (k) });
            const auto z = (1.0 + g * s) / (1.0 - g * s);
            if (z.imag() > 0.0 && std::abs (z) > std::abs (slowest))
                slowest = z;
        }
    return slowest;
}

double ringHz (Complex z) { return std::arg (z) * sampleRate / (2.0 * std::numbers::pi); }
double ringFallDbPerSecond (Complex z) { return -measure::toDb (std::abs (z)) * sampleRate; }

/** The output high-pass: s^2 / (s^2 + sqrt 2 s + 1) with s = (z - 1) / ((z + 1) tan (pi fc / fs)),
    the trapezoidal state-variable filter; its gain on a ring is its response at the ring's pole. */
double blockHighPassDb (Complex z, double cornerHz)
{
    const auto s = (z - 1.0) / ((z + 1.0) * std::tan (std::numbers::pi * cornerHz / sampleRate));
    return measure::toDb (std::abs (s * s / (s * s + std::sqrt (2.0) * s + 1.0)));
}

struct BlockRingCase
{
    float hz, fb, decay;
};

TEST (BlockSound, RingsAtItsFrequencyAndDecaysByItsDampingAndFeedback)
{
    // Defaults: frequency 1500.01 Hz, resonance 0.7, decay 0.72 (k = 0.665, r = 0.12711).
    const BlockRingCase cases[] = {
        { 1500.01f, 0.7f, 0.72f },
        { 100.0f, 0.7f, 0.72f }, // the frequency knob's ends
        { 2000.0f, 0.7f, 0.72f },
        { 1500.01f, 0.7f, 1.0f }, // the longest decay: r = 0.018938
        { 1500.01f, 0.7f, 0.4f },
        { 1500.01f, 1.0f, 0.72f }, // the most feedback: k = 0.95
        { 1500.01f, 0.3f, 0.72f },
    };
    for (auto [hz, fb, decay] : cases)
    {
        BlockUnderTest block;
        test::setParameter (*block.params.freq, hz);
        test::setParameter (*block.params.fb, fb);
        test::setParameter (*block.params.decay, decay);
        const auto pole = blockPole (hz, fb, decay);
        // 40 to 70 dB into the ring its states no longer saturate and its other poles have died. The
        // single-precision discrete system puts a low ring a few tenths of a percent off its pole.
        const auto from = 40.0 / ringFallDbPerSecond (pole), to = 70.0 / ringFallDbPerSecond (pole);
        const auto out = block.hit (to + 0.01);
        const auto label = ::testing::Message() << hz << " Hz, resonance " << fb << ", decay " << decay;
        EXPECT_NEAR (measure::ringFrequency (out, sampleRate, from, to), ringHz (pole), 0.005 * ringHz (pole)) << label;
        EXPECT_NEAR (measure::ringDecayRate (out, sampleRate, from, to), ringFallDbPerSecond (pole), 0.01 * ringFallDbPerSecond (pole)) << label;
    }
}

TEST (BlockSound, HighPassShapesTheRingByItsCutoff)
{
    // The same hit with the cut at `cutoff` and at 200 Hz: the ring's tails differ by the ratio of
    // the two high-passes' responses at the ring.
    struct Case
    {
        float hz, cutoff;
    };
    const Case cases[] = { { 1500.01f, 450.0f }, { 1500.01f, 2000.0f }, { 500.0f, 2000.0f } };
    for (auto [hz, cutoff] : cases)
    {
        const auto tail = [hz = hz] (float cut)
        {
            BlockUnderTest block;
            test::setParameter (*block.params.freq, hz);
            test::setParameter (*block.params.cutoff, cut);
            const auto out = block.hit (0.1);
            return measure::bandRms (measure::slice (out, sampleRate, 0.03, 0.06), sampleRate, 0.7 * hz, 1.3 * hz);
        };
        const auto pole = blockPole (hz, 0.7, 0.72);
        const auto expected = blockHighPassDb (pole, cutoff) - blockHighPassDb (pole, 200.0);
        EXPECT_NEAR (measure::toDb (tail (cutoff) / tail (200.0f)), expected, 0.05) << hz << " Hz, cut at " << cutoff << " Hz";
    }
}

namespace bridged_t = vamba::test::bridged_t;
using BlockMatrix = std::array<std::array<double, 4>, 4>;

struct BlockKnobs
{
    double hz = 1500.01, fb = 0.7, decay = 0.72, tone = 0.7, cutoff = 450.0;
};

/** The block worked through its stages in double precision, for a full-height hit with the 2 ms
    pulse (96 samples): the diode pulse circuit (its own class, held to its circuit by its own
    tests), rectified and doubled; the resonator x0' = -2r x0 + x1 + 4kr^2 x3 + u, x1' = -x0,
    x2' = -x1 - 2r x2 + x3, x3' = -x2, y = -x3 in time normalised to 2 pi f, by the trapezoidal
    rule (M = I - gA, N = M^-1, Ad = I + 2g N A, Bd = 2g N B, Cd = C N, g = tan (pi f / fs)), with
    r from the range 0.01 to 1 (centre 0.25) at 1 - 0.9 decay and k = 0.95 resonance; states 0, 2
    and 3 limited to about 1/t by (1/t) (t v) / sqrt (1 + (t v)^2), t from the range 0.05 to 10
    (centre 1) at 1 - tone, the output made up by m = 2 max (t^0.75, 1); the clip
    0.5 w / sqrt (1 + w^2), w = 2x; the trapezoidal state-variable high-pass (k = sqrt 2). */
std::vector<double> blockReference (const BlockKnobs& knobs, size_t length)
{
    const auto r = measure::centredRangeValue (0.01, 1.0, 0.25, 1.0 - 0.9 * knobs.decay);
    const auto k = 0.95 * knobs.fb;
    const auto t = measure::centredRangeValue (0.05, 10.0, 1.0, 1.0 - knobs.tone);
    const auto makeup = 2.0 * std::max (std::pow (t, 0.75), 1.0);
    const auto g = std::tan (std::numbers::pi * knobs.hz / sampleRate);

    const BlockMatrix A { { { -2.0 * r, 1.0, 0.0, 4.0 * k * r * r }, { -1.0, 0.0, 0.0, 0.0 }, { 0.0, -1.0, -2.0 * r, 1.0 }, { 0.0, 0.0, -1.0, 0.0 } } };
    BlockMatrix M {};
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 4; ++j)
            M[i][j] = (i == j ? 1.0 : 0.0) - g * A[i][j];
    // N = M^-1, a column at a time.
    BlockMatrix N {};
    for (size_t j = 0; j < 4; ++j)
    {
        std::array<double, 4> unit {};
        unit[j] = 1.0;
        const auto column = bridged_t::solve4 (M, unit);
        for (size_t i = 0; i < 4; ++i)
            N[i][j] = column[i];
    }
    BlockMatrix Ad {};
    std::array<double, 4> Bd {}, Cd {};
    for (size_t i = 0; i < 4; ++i)
    {
        for (size_t j = 0; j < 4; ++j)
        {
            double na = 0.0;
            for (size_t m = 0; m < 4; ++m)
                na += N[i][m] * A[m][j];
            Ad[i][j] = (i == j ? 1.0 : 0.0) + 2.0 * g * na;
        }
        Bd[i] = 2.0 * g * N[i][0];
        Cd[i] = -N[3][i];
    }

    const auto hpG = std::tan (std::numbers::pi * knobs.cutoff / sampleRate), hpK = std::sqrt (2.0);
    const auto a1 = 1.0 / (1.0 + hpG * (hpG + hpK)), a2 = hpG * a1, a3 = hpG * a2, ak = (hpG + hpK) * a1;
    double ic1 = 0.0, ic2 = 0.0;

    dsp::BlockPulseShaper shaper;
    shaper.prepare ((float) sampleRate);
    std::array<double, 4> s {};
    std::vector<double> out (length);
    for (size_t n = 0; n < length; ++n)
    {
        const auto u = 2.0 * std::max ((double) shaper.processSample (n < 96 ? 1.0f : 0.0f), 0.0);
        const auto y = Cd[0] * s[0] + Cd[1] * s[1] + Cd[2] * s[2] + Cd[3] * s[3];
        std::array<double, 4> next {};
        for (size_t i = 0; i < 4; ++i)
            next[i] = Ad[i][0] * s[0] + Ad[i][1] * s[1] + Ad[i][2] * s[2] + Ad[i][3] * s[3] + Bd[i] * u;
        for (size_t i : { 0u, 2u, 3u })
            next[i] = (t * next[i]) / std::sqrt (1.0 + t * next[i] * t * next[i]) / t;
        s = next;
        const auto w = 2.0 * makeup * y;
        const auto clipped = 0.5 * w / std::sqrt (1.0 + w * w);

        const auto e = clipped - ic2;
        out[n] = a1 * e - ak * ic1;
        const auto band = a1 * ic1 + a2 * e, low = ic2 + a2 * ic1 + a3 * e;
        ic1 = 2.0 * band - ic1;
        ic2 = 2.0 * low - ic2;
    }
    return out;
}

TEST (BlockSound, HitFollowsItsStagesForItsKnobs)
{
    const BlockKnobs cases[] = {
        {},                 // the defaults: t = 0.21825, m = 2
        { .tone = 0.0 },    // the tone knob's ends: t = 10, m = 2 10^0.75 = 11.2468; t = 0.05
        { .tone = 1.0 },
        { .hz = 500.0, .fb = 1.0, .decay = 1.0, .cutoff = 1000.0 },
    };
    for (const auto& knobs : cases)
    {
        BlockUnderTest block;
        test::setParameter (*block.params.freq, (float) knobs.hz);
        test::setParameter (*block.params.fb, (float) knobs.fb);
        test::setParameter (*block.params.decay, (float) knobs.decay);
        test::setParameter (*block.params.tone, (float) knobs.tone);
        test::setParameter (*block.params.cutoff, (float) knobs.cutoff);
        const auto out = block.hit (0.1);
        EXPECT_LT (measure::strayDb (blockReference (knobs, out.size()), out), -50.0)
            << knobs.hz << " Hz, resonance " << knobs.fb << ", decay " << knobs.decay << ", tone " << knobs.tone << ", cut " << knobs.cutoff;
    }
}
} // namespace block_sound_test

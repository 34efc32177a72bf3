#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "testing/set_parameter.h"
#include "dsp/voices/block.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"
#include "tests/support/sound_measures.h"

namespace
{
using namespace vamba;
namespace measure = vamba::test::measure;
using Complex = std::complex<double>;

constexpr double blockRate = 48000.0;

/** The block on its own parameter set; one full-height hit, dry. */
struct BlockUnderTest
{
    std::vector<float> hit (double seconds)
    {
        rig.prepare (blockRate, 480);
        rig.press();
        return rig.renderBlocks ((int) std::ceil (seconds * blockRate / 480.0), 480, false);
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
    const auto g = std::tan (std::numbers::pi * hz / blockRate);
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

double ringHz (Complex z) { return std::arg (z) * blockRate / (2.0 * std::numbers::pi); }
double ringFallDbPerSecond (Complex z) { return -measure::toDb (std::abs (z)) * blockRate; }

/** The output high-pass: s^2 / (s^2 + sqrt 2 s + 1) with s = (z - 1) / ((z + 1) tan (pi fc / fs)),
    the trapezoidal state-variable filter; its gain on a ring is its response at the ring's pole. */
double blockHighPassDb (Complex z, double cornerHz)
{
    const auto s = (z - 1.0) / ((z + 1.0) * std::tan (std::numbers::pi * cornerHz / blockRate));
    return measure::toDb (std::abs (s * s / (s * s + std::sqrt (2.0) * s + 1.0)));
}

struct BlockRingCase
{
    float hz, fb, decay;
};
} // namespace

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
        EXPECT_NEAR (measure::ringFrequency (out, blockRate, from, to), ringHz (pole), 0.005 * ringHz (pole)) << label;
        EXPECT_NEAR (measure::ringDecayRate (out, blockRate, from, to), ringFallDbPerSecond (pole), 0.01 * ringFallDbPerSecond (pole)) << label;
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
        const auto tail = [hz] (float cut)
        {
            BlockUnderTest block;
            test::setParameter (*block.params.freq, hz);
            test::setParameter (*block.params.cutoff, cut);
            const auto out = block.hit (0.1);
            return measure::bandRms (measure::slice (out, blockRate, 0.03, 0.06), blockRate, 0.7 * hz, 1.3 * hz);
        };
        const auto pole = blockPole (hz, 0.7, 0.72);
        const auto expected = blockHighPassDb (pole, cutoff) - blockHighPassDb (pole, 200.0);
        EXPECT_NEAR (measure::toDb (tail (cutoff) / tail (200.0f)), expected, 0.05) << hz << " Hz, cut at " << cutoff << " Hz";
    }
}

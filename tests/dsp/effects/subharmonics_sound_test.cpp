#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dsp/effects/subharmonics_effect.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "testing/filter_response.h"
#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** What the octave divider adds to a steady tone and to a held level, held to its formulas: a
    square of amplitude 1 at half the tone's frequency, times the input's envelope (attack and
    release followers), through a sixth-order Butterworth low-pass at the out lpf, at

        level dB = 106 (amount depth)^0.2 - 100.

    The square's fundamental is 4 / pi of its envelope; the follower's mean level on the tone comes
    from its own recursion, e += (1 - c) (|x| - e), c = exp (-1 / (t fs / 1000)). */
namespace subharmonics_sound_test
{
using namespace vamba;
namespace measure = test::measure;

using vamba::test::sampleRate;

struct SubKnobs
{
    float amount, depth, outLpfHz, attackMs, releaseMs;
};

struct SubRig
{
    explicit SubRig (SubKnobs knobs)
    {
        test::setParameter (*params.amount, knobs.amount);
        test::setParameter (*params.depth, knobs.depth);
        test::setParameter (*params.in_hpf, 5.0f); // the divider tracks the tone itself
        test::setParameter (*params.in_lpf, 500.0f);
        test::setParameter (*params.out_lpf, knobs.outLpfHz);
        test::setParameter (*params.attack, knobs.attackMs);
        test::setParameter (*params.release, knobs.releaseMs);
        effect.prepareToPlay (sampleRate, 256);
        effect.reset(); // at the level without a glide
    }

    test::Signal process (test::Signal input) { return runner.process (effect, std::move (input), 256); }

    dsp::SubharmonicsParams params { chowdsp::StringLiteral { "snd_sub_" }, chowdsp::StringLiteral { "snd" }, 1.0f, 1.0f, 20.0f, 100.0f, 100.0f, 1.0f, 10.0f };
    dsp::SubharmonicsEffect effect { params };
    test::EffectBlockRunner runner;
};

double subLevel (double amount, double depth) { return std::pow (10.0, (106.0 * std::pow (amount * depth, 0.2) - 100.0) / 20.0); }

/** The sixth-order Butterworth low-pass at `hz`, bilinear with pre-warping at its corner. */
double sixthOrderLowpassGain (double hz, double cornerHz)
{
    return 1.0 / std::sqrt (1.0 + std::pow (test::warped_ratio (hz, cornerHz, sampleRate), 12.0));
}

/** Mean of the follower over samples [from, end) of `input`, run from rest. */
double meanEnvelope (const test::Signal& input, double attackMs, double releaseMs, std::size_t from)
{
    const auto attack = std::exp (-1000.0 / (attackMs * sampleRate));
    const auto release = std::exp (-1000.0 / (releaseMs * sampleRate));
    double e = 0.0, sum = 0.0;
    for (std::size_t n = 0; n < input.size(); ++n)
    {
        const auto x = std::abs ((double) input[n]);
        e += (1.0 - (x > e ? attack : release)) * (x - e);
        if (n >= from)
            sum += e;
    }
    return sum / (double) (input.size() - from);
}

constexpr double subToneHz = 400.0;
constexpr float subToneAmplitude = 0.5f;

constexpr SubKnobs subTones[] = {
    { 1.0f, 1.0f, 500.0f, 0.01f, 50.0f },  // +6 dB
    { 0.5f, 1.0f, 500.0f, 0.01f, 50.0f },  // -7.7 dB
    { 1.0f, 0.25f, 500.0f, 0.01f, 50.0f }, // -19.7 dB
    { 1.0f, 1.0f, 200.0f, 0.01f, 50.0f },  // the sub at the out lpf's corner: -3 dB
    { 1.0f, 1.0f, 100.0f, 0.01f, 50.0f },  // an octave above it: the sixth order's -36 dB
    { 1.0f, 1.0f, 500.0f, 0.01f, 2.0f },   // a quick release: the envelope dips between the tone's peaks
};

TEST (SubharmonicsTimbre, SubToneLevelFollowsTheLevelLawTheEnvelopeAndTheOutputLowPass)
{
    for (auto knobs : subTones)
    {
        SubRig sub { knobs };
        const auto input = test::sine ((int) (1.5 * sampleRate), subToneHz, sampleRate, subToneAmplitude);
        const auto output = sub.process (input);

        const auto from = (std::size_t) (0.5 * sampleRate);
        const auto expected = subLevel (knobs.amount, knobs.depth) * 4.0 / std::numbers::pi
                              * meanEnvelope (input, knobs.attackMs, knobs.releaseMs, from)
                              * sixthOrderLowpassGain (subToneHz / 2.0, knobs.outLpfHz);
        const auto measured = measure::toneAmplitude (measure::slice (output, sampleRate, 0.5, 1.5), sampleRate, subToneHz / 2.0);
        EXPECT_NEAR (measure::toDb (measured), measure::toDb (expected), 0.15)
            << "amount " << knobs.amount << " depth " << knobs.depth << " out lpf " << knobs.outLpfHz << " release " << knobs.releaseMs;
    }
}

TEST (SubharmonicsTimbre, SubSitsAnOctaveBelowTheTone)
{
    for (double toneHz : { 50.0, 120.0, 300.0 })
    {
        SubRig sub { { 1.0f, 1.0f, 500.0f, 1.0f, 10.0f } };
        const auto output = sub.process (test::sine ((int) (1.5 * sampleRate), toneHz, sampleRate, 0.5f));
        EXPECT_NEAR (measure::peakFrequency (output, sampleRate, 0.5, 1.5, 0.3 * toneHz, 0.7 * toneHz), toneHz / 2.0, 0.005 * toneHz) << toneHz;
    }
}

TEST (SubharmonicsTimbre, HeldSubFadesWithTheReleaseOnceTheInputStops)
{
    // A held level never turns the divider once the band filters have settled, so the sub is the
    // envelope itself: after the input stops it falls by 20 log10 (e) / release dB per second.
    for (float releaseMs : { 5.0f, 20.0f })
    {
        SubRig sub { { 1.0f, 1.0f, 500.0f, 1.0f, releaseMs } };
        test::Signal input ((std::size_t) (0.5 * sampleRate), 0.0f);
        std::fill (input.begin(), input.begin() + (std::ptrdiff_t) (0.2 * sampleRate), 0.5f);
        const auto output = sub.process (input);

        const auto tail = measure::slice (output, sampleRate, 0.2, 0.5);
        const auto envelope = measure::rmsEnvelope (tail, sampleRate, 1.0);
        const auto expected = 20.0 / std::log (10.0) / (releaseMs * 0.001);
        EXPECT_NEAR (measure::fallRate (envelope, 0.001, 0.008, 0.008 + 3.0 * releaseMs * 0.001), expected, 0.02 * expected) << releaseMs;
    }
}
} // namespace subharmonics_sound_test

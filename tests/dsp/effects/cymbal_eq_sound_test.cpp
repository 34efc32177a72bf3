#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <span>

#include "dsp/effects/cymbal_eq_effect.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** How the cymbal shape bends a cymbal's spectrum, held to its formulas. Three peaking bands,

        body 2250 Hz Q 1.6,   hard 9000 Hz Q 1.6,   bright 18000 Hz Q 0.9,

    each with the gain 2.5 x amount x its setting in dB, exactly that gain at its centre (the matched
    design holds it there). Each band is the prototype (s^2 + s A / Q + 1) / (s^2 + s / (A Q) + 1),
    A = sqrt G, whose gain in dB falls to half at x = sqrt (1 + 1 / (4 Q^2)) -+ 1 / (2 Q) of its
    centre, whatever G. A new gain glides there multiplicatively over 50 ms: in a straight line of
    dB. */
namespace cymbal_eq_sound_test
{
using namespace vamba;
namespace measure = test::measure;

using vamba::test::sampleRate;

struct ShapeRig
{
    ShapeRig (float amount, float bodyDb, float hardDb, float brightDb)
    {
        test::setParameter (*params->amount, amount);
        test::setParameter (*params->body, bodyDb);
        test::setParameter (*params->hard, hardDb);
        test::setParameter (*params->bright, brightDb);
        effect.prepareToPlay (sampleRate, 256);
        // The bands take their gains in the first block, gliding there from 0 dB and fading in;
        // an idle reset then puts them at their gains without a glide.
        test::Channels silence { test::Signal (256, 0.0f) };
        test::EffectBlockRunner {}.processBlock (effect, silence, 0, 256);
        effect.updateParametersInactive();
    }

    double gainDb (double hz) { return test::effect_gain_db (effect, hz, sampleRate, 0.05f); }

    std::unique_ptr<dsp::CymbalEQParams> params = std::make_unique<dsp::CymbalEQParams> (chowdsp::StringLiteral { "snd_cymbal_eq_" }, chowdsp::StringLiteral { "snd" }, 0.0f, 0.0f, 0.0f, 0.0f);
    dsp::CymbalEQEffect effect { *params };
};

struct ShapeBand
{
    double centreHz, q;
};

constexpr ShapeBand shapeBody { 2250.0, 1.6 }, shapeHard { 9000.0, 1.6 }, shapeBright { 18000.0, 0.9 };

struct ShapePeak
{
    float amount, bodyDb, hardDb, brightDb;
    double hz, expectedDb;
};

constexpr ShapePeak shapePeaks[] = {
    { 1.0f, 9.0f, 0.0f, 0.0f, shapeBody.centreHz, 22.5 },
    { 0.5f, -6.0f, 0.0f, 0.0f, shapeBody.centreHz, -7.5 },
    { 1.0f, 0.0f, 9.0f, 0.0f, shapeHard.centreHz, 22.5 },
    { 0.4f, 0.0f, -9.0f, 0.0f, shapeHard.centreHz, -9.0 },
    { 1.0f, 0.0f, 0.0f, 9.0f, shapeBright.centreHz, 22.5 },
    { 0.8f, 0.0f, 0.0f, -4.0f, shapeBright.centreHz, -8.0 },
};

TEST (CymbalEQTimbre, EachBandsCentreTakesTheAmountTimesItsSetting)
{
    for (auto [amount, bodyDb, hardDb, brightDb, hz, expectedDb] : shapePeaks)
    {
        ShapeRig shape { amount, bodyDb, hardDb, brightDb };
        EXPECT_NEAR (shape.gainDb (hz), expectedDb, 0.05) << "amount " << amount << " body " << bodyDb << " hard " << hardDb << " bright " << brightDb << " at " << hz;
    }
}

struct ShapeWidth
{
    float amount, bodyDb, hardDb, brightDb;
    ShapeBand band;
    bool upper;
    double tolerance; // relative: the matched design leans from the prototype toward Nyquist
};

constexpr ShapeWidth shapeWidths[] = {
    { 1.0f, 9.0f, 0.0f, 0.0f, shapeBody, false, 0.01 },
    { 1.0f, 9.0f, 0.0f, 0.0f, shapeBody, true, 0.01 },
    { 0.6f, -8.0f, 0.0f, 0.0f, shapeBody, false, 0.01 },
    { 0.6f, -8.0f, 0.0f, 0.0f, shapeBody, true, 0.01 },
    { 1.0f, 0.0f, 9.0f, 0.0f, shapeHard, false, 0.02 },
    { 1.0f, 0.0f, 9.0f, 0.0f, shapeHard, true, 0.02 },
};

TEST (CymbalEQTimbre, GainFallsToHalfItsDecibelsWhereTheBandsQPutsIt)
{
    for (auto [amount, bodyDb, hardDb, brightDb, band, upper, tolerance] : shapeWidths)
    {
        ShapeRig shape { amount, bodyDb, hardDb, brightDb };
        const auto halfDb = 0.5 * 2.5 * amount * (bodyDb + hardDb + brightDb);
        const auto x = std::sqrt (1.0 + 1.0 / (4.0 * band.q * band.q)) + (upper ? 1.0 : -1.0) / (2.0 * band.q);
        const auto expected = x * band.centreHz;
        const auto edge = upper ? measure::crossingFrequency ([&shape] (double hz) { return shape.gainDb (hz); }, band.centreHz, 2.0 * expected, halfDb)
                                : measure::crossingFrequency ([&shape] (double hz) { return shape.gainDb (hz); }, 0.5 * expected, band.centreHz, halfDb);
        EXPECT_NEAR (edge, expected, tolerance * expected) << band.centreHz << " Hz band, " << (upper ? "upper" : "lower") << " edge, amount " << amount;
    }
}

/** The poles of a two-pole ring, from its impulse response `h` past the numerator's reach: the
    least-squares a1, a2 of h[n] + a1 h[n-1] + a2 h[n-2] = 0 over n = 3 .. while h stays above
    the float floor. Returns the ring's fall per sample in dB, -10 log10 a2, and its turn per
    sample in radians, acos (-a1 / (2 sqrt a2)). */
struct ShapeRing
{
    double fallDbPerSample, turnPerSample;
};

ShapeRing shapeRingOf (std::span<const float> h)
{
    double s11 = 0.0, s12 = 0.0, s22 = 0.0, r1 = 0.0, r2 = 0.0;
    for (std::size_t n = 3; n < h.size() && std::abs (h[n - 2]) > 1.0e-5f; ++n)
    {
        const double y = h[n], u = -h[n - 1], v = -h[n - 2];
        s11 += u * u, s12 += u * v, s22 += v * v, r1 += u * y, r2 += v * y;
    }
    const auto determinant = s11 * s22 - s12 * s12;
    const auto a1 = (r1 * s22 - r2 * s12) / determinant, a2 = (r2 * s11 - r1 * s12) / determinant;
    return { -10.0 * std::log10 (a2), std::acos (-a1 / (2.0 * std::sqrt (a2))) };
}

struct ShapeRingCase
{
    float amount, bodyDb, hardDb, brightDb;
    ShapeBand band;
};

constexpr ShapeRingCase shapeRings[] = {
    { 1.0f, 9.0f, 0.0f, 0.0f, shapeBody },
    { 0.5f, -6.0f, 0.0f, 0.0f, shapeBody },
    { 1.0f, 0.0f, 9.0f, 0.0f, shapeHard },
    { 1.0f, 0.0f, 0.0f, 9.0f, shapeBright },
    { 0.8f, 0.0f, 0.0f, -4.0f, shapeBright },
};

TEST (CymbalEQTimbre, EachBandRingsAtTheAnalogPolesOfItsCentreAndQ)
{
    // The band's poles are those of s^2 + s / (A Q) + 1 at its centre, mapped by z = e^(sT): with
    // zeta = 1 / (2 A Q) and w0 = 2 pi fc / fs the ring falls 20 log10 (e) zeta w0 dB and turns
    // w0 sqrt (1 - zeta^2) radians per sample. Heard as how long and how high the band rings.
    for (auto [amount, bodyDb, hardDb, brightDb, band] : shapeRings)
    {
        ShapeRig shape { amount, bodyDb, hardDb, brightDb };
        test::Signal impulse (2048, 0.0f);
        impulse[0] = 1.0f;
        test::EffectBlockRunner runner;
        const auto ring = shapeRingOf (runner.process (shape.effect, impulse, 256));

        const auto gain = measure::fromDb (2.5 * amount * (bodyDb + hardDb + brightDb));
        const auto zeta = 1.0 / (2.0 * std::sqrt (gain) * band.q);
        const auto w0 = 2.0 * std::numbers::pi * band.centreHz / sampleRate;
        const auto fall = 20.0 * std::log10 (std::exp (1.0)) * zeta * w0;
        const auto turn = w0 * std::sqrt (1.0 - zeta * zeta);
        EXPECT_NEAR (ring.fallDbPerSample, fall, 0.01 * fall) << band.centreHz << " Hz band, amount " << amount;
        EXPECT_NEAR (ring.turnPerSample, turn, 0.005 * turn) << band.centreHz << " Hz band, amount " << amount;
    }
}

TEST (CymbalEQTimbre, NewGainGlidesInAStraightLineOfDecibelsOverFiftyMilliseconds)
{
    // The body band's centre, from amount 0.5 (+11.25 dB) to 1 (+22.5 dB) at 0.1 s.
    for (float startAmount : { 0.5f, 1.0f })
    {
        ShapeRig shape { startAmount, 9.0f, 0.0f, 0.0f };
        const auto endAmount = 1.5f - startAmount;
        test::Channels channels { test::sine ((int) (0.3 * sampleRate), shapeBody.centreHz, sampleRate, 0.01f) };
        test::EffectBlockRunner runner;
        const auto changeAt = (int) (0.1 * sampleRate);
        for (int offset = 0; offset < (int) channels[0].size(); offset += 240)
        {
            if (offset == changeAt)
                test::setParameter (*shape.params->amount, endAmount);
            runner.processBlock (shape.effect, channels, offset, 240);
        }

        const auto envelope = measure::rmsEnvelope (channels[0], sampleRate, 2.0);
        const auto expected = -2.5 * 9.0 * (endAmount - startAmount) / 0.05; // dB per second
        EXPECT_NEAR (measure::fallRate (envelope, 0.001, 0.11, 0.14), expected, 0.03 * std::abs (expected)) << "from amount " << startAmount;
        EXPECT_NEAR (measure::toDb (measure::rms (measure::slice (channels[0], sampleRate, 0.16, 0.3)) * std::sqrt (2.0) / 0.01), 2.5 * 9.0 * endAmount, 0.05)
            << "from amount " << startAmount;
    }
}
} // namespace cymbal_eq_sound_test

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "testing/set_parameter.h"
#include "dsp/voices/snare_a.h"
#include "testing/test_signals.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"
#include "tests/dsp/voices/dry_voice_under_test.h"
#include "tests/dsp/voices/voice_circuit_responses.h"
#include "tests/support/sound_measures.h"

/** What snare a sounds like, held to its formulas: the body between 150 Hz and the range frequency,
    its overtone a quarter as loud at the offset ratio, the pitch envelope's sweep, the ring's
    fourth-power release, the repitch factor, the wires' lowpass, and the click a reset leaves: the
    wires' resting floor stepping into the 80 Hz output high-pass.

    Most rows run the core as the repitch frame does (pulses in, voice out, at the host rate): a
    pulse of height 1 and 1 ms, the wires turned down to -30 dB and the high modes to -12 dB and
    10 ms unless a row needs them, so the body rings clear. */
namespace snare_a_sound_test
{
using namespace vamba;
using test::setParameter;
namespace measure = test::measure;
namespace circuits = test::circuits;

using vamba::test::sampleRate;

struct SnareASoundVoice : test::DryVoiceUnderTest<dsp::SnareAParams, dsp::SnareVoiceA>
{
    SnareASoundVoice()
    {
        setParameter (*params.noise_level, -30.0f);
        setParameter (*params.exmodes_level, -12.0f);
        setParameter (*params.exmodes_decay, 10.0f);
    }

    /** The prepared core alone over `seconds` in 480-sample blocks, after a 1 ms pulse of `height`. */
    std::vector<float> coreHit (double seconds, float height = 1.0f) { return renderCore (seconds, height, 48); }
};

/** The body, the wires' crackle above it turned down: late in a hit the wires outlast the body and
    would add zero crossings of their own. */
std::vector<float> snareABodyAlone (const std::vector<float>& x, double bodyHz)
{
    return measure::zeroPhaseLowpass (x, sampleRate, 1.3 * bodyHz);
}

/** The body's resting frequency: 150 x (range / 150)^(1 - size). */
double snareABody (double size, double range)
{
    return 150.0 * std::pow (range / 150.0, 1.0 - size);
}

struct SnareABody
{
    float size, range, ratio;
};

TEST (SnareATimbre, BodyAndOvertoneRingWhereSizeRangeAndOffsetPutThem)
{
    // Counted from 60 ms, when the pitch envelope has fallen back to within 1 % of rest.
    constexpr SnareABody bodies[] = {
        { 0.7f, 250.0f, 1.95f }, // the defaults: 174.84 Hz and 340.94 Hz
        { 1.0f, 250.0f, 1.95f }, // the size knob's ends: 150 Hz and the range
        { 0.0f, 250.0f, 1.95f },
        { 0.0f, 400.0f, 1.95f },
        { 0.7f, 250.0f, 3.0f },  // a wider offset
    };
    for (auto [size, range, ratio] : bodies)
    {
        SnareASoundVoice snare;
        setParameter (*snare.params.snare_size, size);
        setParameter (*snare.params.modes01_range, range);
        setParameter (*snare.params.modes01_m1mult, ratio);
        const auto x = snare.coreHit (0.2);

        const auto body = snareABody (size, range);
        EXPECT_NEAR (measure::ringFrequency (snareABodyAlone (x, body), sampleRate, 0.06, 0.16), body, 0.01 * body) << "size " << size << ", range " << range;
        EXPECT_NEAR (measure::peakFrequency (x, sampleRate, 0.06, 0.16, 0.75 * ratio * body, 1.25 * ratio * body), ratio * body, 0.015 * ratio * body)
            << "size " << size << ", range " << range << ", offset " << ratio;
    }
}

TEST (SnareATimbre, OvertoneIsAQuarterOfTheBody)
{
    // Both modes share the envelope, the asinh is on its linear slope once the hit has decayed,
    // and the 80 Hz high-pass takes a little more from the body: 0.25 |HP (f2)| / |HP (f1)|.
    for (auto ratio : { 1.95f, 3.0f })
    {
        SnareASoundVoice snare;
        setParameter (*snare.params.modes01_m1mult, ratio);
        const auto x = snare.coreHit (0.2);
        const auto window = measure::slice (x, sampleRate, 0.06, 0.16);

        const auto f1 = snareABody (0.7, 250.0), f2 = ratio * f1;
        const auto expected = 0.25 * measure::highPassGain (f2, 80.0, 0.70710677, sampleRate) / measure::highPassGain (f1, 80.0, 0.70710677, sampleRate);
        const auto measured = measure::bandRms (window, sampleRate, 0.9 * f2, 1.1 * f2) / measure::bandRms (window, sampleRate, 0.9 * f1, 1.1 * f1);
        EXPECT_NEAR (measure::toDb (measured), measure::toDb (expected), 0.6) << ratio;
    }
}

struct SnareASweep
{
    float depth, riseMs;
};

TEST (SnareATimbre, HitSweepsTheBodyDownWithItsPitchEnvelope)
{
    // The pulse raises the pitch envelope toward 1 with the rise time T for 48 samples, to
    // Pe = 1 - e^(-48 / (T fs)); then it falls as e^(-t / 2.5 T). The body follows
    // f1 (1 + depth P), so between two upward zero crossings t1 < t2 it completes
    //   f1 ((t2 - t1) + depth Pe 2.5 T (e^(-(t1 - te) / 2.5 T) - e^(-(t2 - te) / 2.5 T))) cycles.
    constexpr SnareASweep sweeps[] = { { 13.0f, 4.0f }, { 20.0f, 4.0f }, { 13.0f, 10.0f }, { 0.0f, 4.0f } };
    for (auto [depth, riseMs] : sweeps)
    {
        SnareASoundVoice snare;
        setParameter (*snare.params.modes01_pitch, depth);
        setParameter (*snare.params.modes01_pitchspeed, riseMs);
        const auto x = snareABodyAlone (snare.coreHit (0.1), 3.0 * snareABody (0.7, 250.0));
        const auto crossings = measure::zeroCrossings (x, sampleRate, 0.005, 0.04);
        ASSERT_GE (crossings.size(), 2u);

        const auto f1 = snareABody (0.7, 250.0);
        const auto rise = riseMs * 0.001, fall = 2.5 * rise;
        const auto peak = 1.0 - std::exp (-48.0 / (rise * sampleRate));
        const auto te = 47.0 / sampleRate, t1 = crossings.front(), t2 = crossings.back();
        const auto cycles = f1 * ((t2 - t1) + depth * peak * fall * (std::exp (-(t1 - te) / fall) - std::exp (-(t2 - te) / fall)));
        EXPECT_NEAR ((double) (crossings.size() - 1), cycles, 0.3) << "depth " << depth << ", rise " << riseMs;
    }
}

TEST (SnareATimbre, RingDecaysAsTheFourthPowerOfItsRelease)
{
    // The modes are gated by env^4, env = e^(-t / ring) after the pulse: 4 x 20 / ln 10 / ring dB/s.
    // Timed from half the ring time on, when env^4 has fallen below 0.14 and the asinh is linear.
    for (auto ringMs : { 95.0f, 300.0f, 50.0f })
    {
        SnareASoundVoice snare;
        setParameter (*snare.params.snare_decay01, ringMs);
        const auto expected = 4.0 * 20.0 / std::log (10.0) / (ringMs * 0.001);
        const auto from = std::max (0.04, 0.5 * ringMs * 0.001);
        const auto x = snareABodyAlone (snare.coreHit (from + 40.0 / expected), snareABody (0.7, 250.0));
        EXPECT_NEAR (measure::ringDecayRate (x, sampleRate, from, from + 30.0 / expected), expected, 0.05 * expected) << ringMs;
    }
}

TEST (SnareATimbre, RepitchPlaysTheWholeVoiceFasterOrSlower)
{
    // Through the repitch frame the body sounds 1.5^repitch times higher (and that much shorter).
    for (auto repitch : { 0.23f, 1.0f, -1.0f })
    {
        SnareASoundVoice snare;
        setParameter (*snare.params.repitch.repitch, repitch);
        snare.rig.prepare (sampleRate, 480);
        snare.rig.press();
        const auto x = snare.rig.renderBlocks (30, 480, false);

        const auto factor = std::pow (1.5, (double) repitch);
        const auto body = snareABody (0.7, 250.0) * factor;
        EXPECT_NEAR (measure::ringFrequency (snareABodyAlone (x, body), sampleRate, 0.06 / factor, 0.16 / factor), body, 0.01 * body) << repitch;
    }
}

TEST (SnareATimbre, ResetLeavesTheWiresFloorStepThroughThe80HzHighPass)
{
    // With no pulse the wires rest at level / (1 + e^(0.25 drive)): level 10^((-3 - 12) / 20) and
    // drive 1 + 8 x 0.5 at the defaults. After a reset that floor, a quarter of it in the sum, steps
    // into the output high-pass (80 Hz, Q 0.7071) and the soft clip (slope 2.5). The high-pass's
    // first sample passes the step times h = 1 / (1 + g (g + k)), g = tan (80 pi / fs), k = sqrt 2;
    // then the second-order step response e^(-s t) (cos s t - sin s t), s = 2 pi 80 / sqrt 2,
    // crosses zero at pi / (4 s) and reaches its lowest, -e^(-pi/2) of the step, at pi / (2 s).
    SnareASoundVoice snare;
    setParameter (*snare.params.noise_level, -3.0f);
    const auto x = snare.coreAfterReset (0.05);

    const auto floor = std::pow (10.0, -15.0 / 20.0) / (1.0 + std::exp (0.25 * 5.0));
    const auto g = std::tan (circuits::pi * 80.0 / sampleRate);
    const auto step = 2.5 * 0.25 * floor;
    EXPECT_NEAR (x[0], step / (1.0 + g * (g + std::sqrt (2.0))), 0.02 * step);

    const auto s = 2.0 * circuits::pi * 80.0 / std::sqrt (2.0);
    const auto crossings = measure::zeroCrossings (x, sampleRate, 0.0, 0.02, false);
    ASSERT_FALSE (crossings.empty());
    EXPECT_NEAR (crossings.front(), circuits::pi / (4.0 * s), 0.02 * circuits::pi / (4.0 * s));

    const auto lowest = std::min_element (x.begin(), x.end()) - x.begin();
    EXPECT_NEAR ((double) lowest / sampleRate, circuits::pi / (2.0 * s), 0.05 * circuits::pi / (2.0 * s));
    EXPECT_NEAR (x[(size_t) lowest] / x[0], -std::exp (-circuits::pi / 2.0), 0.01);
}

TEST (SnareATimbre, WiresAreLowPassedAtTheirCutoff)
{
    // With the sizzle at 0 the logistic curve's drive is 1 and the wires stay close to the
    // low-passed noise. A half-height pulse and loud wires (+6 dB) leave the modes (env^4) far
    // below the wires (env^2) and the soft clip on its slope. The same hit at cutoffs of 2 kHz and
    // 20 kHz (held at 0.49 fs) differs at 3 and 4 kHz by the ratio of the two state-variable
    // low-passes (Q from "snare_a_noise_q", 1).
    auto wiresAt = [] (float cutoff)
    {
        SnareASoundVoice snare;
        setParameter (*snare.params.noise_level, 6.0f);
        setParameter (*snare.params.noise_sizzle, 0.0f);
        setParameter (*snare.params.noise_cutoff, cutoff);
        return snare.coreHit (1.0, 0.5f); // until it has died away
    };
    const auto closed = wiresAt (2000.0f), open = wiresAt (20000.0f);
    for (double hz : { 3000.0, 4000.0 })
    {
        const auto expected = measure::lowPassGain (hz, 2000.0, 1.0, sampleRate) / measure::lowPassGain (hz, 0.49 * sampleRate, 1.0, sampleRate);
        EXPECT_NEAR (measure::bandGainDb (open, closed, sampleRate, hz / 1.1, hz * 1.1), measure::toDb (expected), 1.5) << hz;
    }
}
TEST (SnareATimbre, BodyRingsOutAtTheLevelItsGainsGive)
{
    // In the tail the asinh and the soft clip are on their slopes: the body, a sine of amplitude
    // close to 1 gated by env^4 = e^(-4 (t - te) / ring), comes out 0.75 (the asinh's gain) x 2.5
    // (the clip's slope) x |HP (f1)| strong. Taken out of the hit by the zero-phase low-pass at
    // 1.3 f1, which passes f1 at 1 / (1 + 1.3^-4); its RMS from 60 to 160 ms:
    //   A sqrt (mean (e^(-8 (t - te) / ring)) / 2).
    for (auto ringMs : { 95.0f, 60.0f })
    {
        SnareASoundVoice snare;
        setParameter (*snare.params.snare_decay01, ringMs);
        const auto f1 = snareABody (0.7, 250.0);
        const auto body = snareABodyAlone (snare.coreHit (0.2), f1);

        const auto te = 47.0 / sampleRate, ring = ringMs * 0.001;
        const auto from = (int) (0.06 * sampleRate), to = (int) (0.16 * sampleRate);
        double gate = 0.0;
        for (int n = from; n < to; ++n)
            gate += std::exp (-8.0 * ((double) n / sampleRate - te) / ring) / (to - from);
        const auto amplitude = 0.75 * 2.5 * measure::highPassGain (f1, 80.0, 0.70710677, sampleRate) / (1.0 + std::pow (1.0 / 1.3, 4.0));
        EXPECT_NEAR (measure::rmsDb (measure::slice (body, sampleRate, 0.06, 0.16)), measure::toDb (amplitude * std::sqrt (gate / 2.0)), 0.6) << ringMs;
    }
}

TEST (SnareATimbre, HighModesOpenTheHitAtTheirSawtoothsLowestPoint)
{
    // Both sawtooths start at phase 0, at -1, and the high modes' follower reaches 1 - A in the
    // first sample (A = e^(-1 / (0.01 ms fs)), the fixed 0.01 ms attack): their first sample is
    // 0.25 g asinh (-2 (1 - A)^8), g the gain of the level in dB. The body's sine starts at 0 and
    // the settled high-pass takes the wires' floor away, so the hit's first sample is that, through
    // the high-pass's first step h = 1 / (1 + g80 (g80 + sqrt 2)) and the soft clip
    // S (u) = 2.5 u / sqrt (1 + 6.25 u^2). (The wires' first sample moves it by under 1 %.)
    for (auto levelDb : { 0.0f, 12.0f })
    {
        SnareASoundVoice snare;
        setParameter (*snare.params.exmodes_level, levelDb);
        const auto x = snare.coreHit (0.01);

        const auto a = std::exp (-1.0 / (0.01 * 0.001 * sampleRate));
        const auto g80 = std::tan (circuits::pi * 80.0 / sampleRate);
        const auto u = 0.25 * std::pow (10.0, levelDb / 20.0) * std::asinh (-2.0 * std::pow (1.0 - a, 8.0)) / (1.0 + g80 * (g80 + std::sqrt (2.0)));
        const auto expected = 2.5 * u / std::sqrt (1.0 + 6.25 * u * u);
        EXPECT_NEAR (x[0], expected, 0.02 * std::abs (expected)) << levelDb;
    }
}

TEST (SnareATimbre, HeldWiresSoundAtTheLevelOfTheirNoiseOnTheLogisticSlope)
{
    // A pulse held at 0.5 holds the wires' envelope at 0.5. With the sizzle at 0 the logistic
    // curve's drive is 1 and the wires stay on its slope at -0.25, s (1 - s) with s = 1 / (1 + e^0.25).
    // The noise is 0.7071 x Gaussian noise of variance 1 through the noise low-pass (8 kHz, Q 1),
    // times env^2 = 0.25; then the level gain (6 - 12 dB), the wires' share 0.25 and the soft
    // clip's slope 2.5. Between 5.5 and 7.5 kHz, above the modes (the held pitch envelope puts the
    // body at 7.5 f1 = 1.3 kHz), the band RMS is that times sqrt (2 / fs x integral |LP|^2 df).
    SnareASoundVoice snare;
    setParameter (*snare.params.noise_level, 6.0f);
    setParameter (*snare.params.noise_sizzle, 0.0f);
    const auto x = snare.coreHeld (1.0, 0.5f);

    double bandPower = 0.0;
    for (double hz = 5500.0; hz < 7500.0; hz += 1.0)
        bandPower += std::pow (measure::lowPassGain (hz + 0.5, 8000.0, 1.0, sampleRate), 2.0) * 2.0 / sampleRate;
    const auto s = 1.0 / (1.0 + std::exp (0.25));
    const auto expected = 2.5 * 0.25 * std::pow (10.0, -6.0 / 20.0) * s * (1.0 - s) * 0.25 * 0.70710677 * std::sqrt (bandPower);
    EXPECT_NEAR (measure::toDb (measure::bandRms (measure::slice (x, sampleRate, 0.1, 1.0), sampleRate, 5500.0, 7500.0)), measure::toDb (expected), 0.5);
}
} // namespace snare_a_sound_test

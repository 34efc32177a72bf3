#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "testing/set_parameter.h"
#include "dsp/voices/snare_b.h"
#include "testing/test_signals.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"
#include "tests/dsp/voices/dry_voice_under_test.h"
#include "tests/dsp/voices/voice_circuit_responses.h"
#include "tests/support/sound_measures.h"

/** What snare b sounds like, held to its circuits: the spectrum of a quiet hit (pulse envelope,
    body resonator with its feedback, overtone resonator, tone low cut), the click a reset leaves
    (the wires' resting floor stepping into the noise low cut), the noise low cut's corner, and the
    soft clip after the repitch frame.

    Most rows run the core as the repitch frame does (pulses in, voice out, at the host rate), with
    the pulse the snare trigger gives by default: 0.5 ms, 24 samples. */
namespace snare_b_sound_test
{
using namespace vamba;
using test::setParameter;
namespace measure = test::measure;
namespace circuits = test::circuits;

using vamba::test::sampleRate;
constexpr int snareBPulse = 24;

struct SnareBSoundVoice : test::DryVoiceUnderTest<dsp::SnareBParams, dsp::SnareVoiceB>
{
    /** The prepared core alone over `seconds` in 480-sample blocks, after a pulse of `height`. */
    std::vector<float> coreHit (double seconds, float height) { return renderCore (seconds, height, snareBPulse); }
};

/** Snare b's core for a quiet hit, from its formulas (pitch dip off, every stage linear):
    - the pulse envelope: a follower with attack and release poles e^(-1 / (T fs)) over the pulse;
    - the body: the bridged-T with Rfb = 1 Mohm, Rg = 250 x 10^x, x = 0.5 body + 0.5, tuned to f,
      closed by gfb = 0.001 x 500^(0.95 x) times the tone-damp shelf (-40 dB above 100 Hz) times
      fastAsinh's slope at 0; its output doubled;
    - the overtone: the same circuit without feedback, tuned to 1.07 x 2.65 f;
    - the sum through the tone low cut (80 Hz, Q 0.7071). */
struct SnareBQuietHitReference
{
    float frequency = 174.6f, body = 0.33f, attackMs = 0.35f, releaseMs = 1.0f;

    std::vector<double> pulseEnvelope (float height, int length) const
    {
        return measure::pulseFollower (snareBPulse, height, measure::followerPole (attackMs, sampleRate), measure::followerPole (releaseMs, sampleRate),
                                       length, false);
    }

    double shunt() const { return 250.0 * std::pow (10.0, 0.5 * body + 0.5); }

    circuits::Complex shelf (circuits::Complex s) const
    {
        constexpr double a = 0.1;
        const auto sq = s / (2.0 * circuits::pi * 100.0);
        const auto ra = std::sqrt (a);
        return (a * a * sq * sq + a * ra * sq + a) / (sq * sq + ra * sq + a);
    }

    /** fastAsinh's slope at 0: ln 2 times its cubic's slope at m = 1. */
    static constexpr double asinhSlope = 0.69314718 * (3.0 * 0.19436389 - 2.0 * 1.2153560 + 3.2855206);

    /** The body's feedback from its output back into the source. */
    circuits::Complex feedback (circuits::Complex s) const
    {
        const auto feedbackGain = 0.001 * std::pow (499.99997, 0.95 * (0.5 * body + 0.5));
        return feedbackGain * shelf (s) * asinhSlope;
    }

    /** The core's transfer from the pulse envelope to the sum of its resonators at `hz` (the tone
        low cut follows). */
    circuits::Complex response (double hz) const
    {
        const auto s = circuits::bilinearS (hz, sampleRate);
        const auto bodyCircuit = circuits::BridgedT::tunedTo (frequency, 1.0e6, shunt());
        const auto overtoneCircuit = circuits::BridgedT::tunedTo (1.07 * 2.65 * frequency, 1.0e6, shunt());
        const auto h = bodyCircuit.response (s, sampleRate);
        const auto bodyOut = 2.0 * asinhSlope * h / (1.0 - feedback (s) * h);
        return bodyOut + overtoneCircuit.response (s, sampleRate);
    }

    /** The digital pole the body rings on when tuned to `tunedHz`, its feedback closed. */
    circuits::Complex bodyPole (double tunedHz) const
    {
        const auto circuit = circuits::BridgedT::tunedTo (tunedHz, 1.0e6, shunt());
        return circuits::bilinearPole (circuit.ringPole (sampleRate, [this] (circuits::Complex s) { return feedback (s); }), sampleRate);
    }
};

/** The discrete-time Fourier transform of `x` at `hz`: for a sound that starts and ends in
    silence within `x`, exactly its spectrum. */
circuits::Complex snareBSpectrumAt (const auto& x, double hz)
{
    circuits::Complex sum {};
    const auto step = circuits::unitDelay (hz, sampleRate);
    circuits::Complex phasor { 1.0, 0.0 };
    for (auto v : x)
    {
        sum += (double) v * phasor;
        phasor *= step;
    }
    return sum;
}

TEST (SnareBTimbre, QuietHitHasTheSpectrumOfItsCircuits)
{
    // A pulse of 0.02 keeps every stage on its slope; the pitch dip is off. Probed at the tone
    // low cut's corner, the body, between the two, the overtone (2.8355 f) and above.
    constexpr float height = 0.02f;
    constexpr SnareBQuietHitReference cases[] = {
        { 174.6f, 0.33f, 0.35f, 1.0f }, // the defaults
        { 150.0f, 0.33f, 0.35f, 1.0f }, // the frequency knob's ends
        { 250.0f, 0.33f, 0.35f, 1.0f },
        { 174.6f, 0.0f, 0.35f, 1.0f },  // the body knob's ends: Rg 790.6 and 2500 ohm
        { 174.6f, 1.0f, 0.35f, 1.0f },
        { 174.6f, 0.33f, 2.0f, 10.0f }, // the slowest pulse envelope
    };
    for (const auto& reference : cases)
    {
        SnareBSoundVoice snare;
        setParameter (*snare.params.pitchmod_scale, 0.0f);
        setParameter (*snare.params.noise_level, -30.0f);
        setParameter (*snare.params.snare_freq, reference.frequency);
        setParameter (*snare.params.snare_decay, reference.body);
        setParameter (*snare.params.pulse_attack, reference.attackMs);
        setParameter (*snare.params.pulse_decay, reference.releaseMs);
        const auto x = snare.coreHit (0.5, height);
        const auto envelope = reference.pulseEnvelope (height, (int) x.size());

        const auto f = (double) reference.frequency;
        for (auto hz : { 80.0, f, 1.6 * f, 2.8355 * f, 5.0 * f })
        {
            const auto expected = std::abs (snareBSpectrumAt (envelope, hz) * reference.response (hz)) * measure::highPassGain (hz, 80.0, 0.70710677, sampleRate);
            EXPECT_NEAR (measure::toDb (std::abs (snareBSpectrumAt (x, hz))), measure::toDb (expected), 0.75)
                << reference.frequency << " Hz, body " << reference.body << ", pulse " << reference.attackMs << "/" << reference.releaseMs
                << " ms, at " << hz << " Hz";
        }
    }
}

TEST (SnareBTimbre, ResetLeavesTheWiresFloorStepThroughBothLowCuts)
{
    // With no pulse the wires rest at level / (1 + e^(0.25 drive)): level 10^((0 - 12) / 20) and
    // drive 1 + 8 x 0.9 at the defaults. After a reset half of that floor steps into the noise low
    // cut (1000.1 Hz, k = 1) and then the tone low cut (80 Hz, k = sqrt 2): the click is the step
    // response of the two high-passes, which dips below zero after about 0.2 ms.
    SnareBSoundVoice snare;
    const auto x = snare.coreAfterReset (0.01);

    const auto step = 0.5 * std::pow (10.0, -12.0 / 20.0) / (1.0 + std::exp (0.25 * (1.0 + 8.0 * 0.9)));
    circuits::StateVariableHighpassRun noiseLowCut { 1000.1, 1.0, sampleRate }, toneLowCut { 80.0, 1.41421354, sampleRate };
    for (size_t n = 0; n < 96; ++n)
        EXPECT_NEAR (x[n], toneLowCut.process (noiseLowCut.process (step)), 0.01 * step) << n;
}

TEST (SnareBTimbre, NoiseLowCutPassesTheWiresAtOneOverItsDampingAtTheCorner)
{
    // Loud, long wires (+6 dB, 200 ms) stand some 14 dB above the resonators' own overtones at 10
    // and 14 kHz. The same hit with the noise low cut at 10 kHz and at 100 Hz differs there by the
    // ratio of the two high-passes: k = 1 passes the corner at 0 dB and peaks 1.1 dB above it.
    auto wiresWithLowCut = [] (float lowCut)
    {
        SnareBSoundVoice snare;
        setParameter (*snare.params.noise_level, 6.0f);
        setParameter (*snare.params.noise_decay, 200.0f);
        setParameter (*snare.params.noise_low_cut, lowCut);
        return snare.coreHit (1.0, 1.0f); // until it has died away
    };
    const auto cut = wiresWithLowCut (10000.0f), open = wiresWithLowCut (100.0f);
    for (double hz : { 10000.0, 14000.0 })
    {
        const auto expected = measure::highPassGain (hz, 10000.0, 1.0, sampleRate) / measure::highPassGain (hz, 100.0, 1.0, sampleRate);
        EXPECT_NEAR (measure::bandGainDb (open, cut, sampleRate, hz / 1.05, hz * 1.05), measure::toDb (expected), 0.75) << hz;
    }
}

TEST (SnareBTimbre, AfterTheRepitchFrameASoftClipOfTwoFinishesTheVoice)
{
    // At repitch 0 the frame hands the core's output on unchanged, 16 samples (the queue) and a
    // sample or two (the converter) later; then every sample x becomes 2x / sqrt (1 + 4x^2).
    SnareBSoundVoice played, core;
    played.rig.prepare (sampleRate, 480);
    played.rig.press();
    const auto voiceOut = played.rig.renderBlocks (20, 480, false);
    const auto coreOut = core.coreHit (0.2, 1.0f);

    double bestError = 1.0e9;
    for (size_t delay = 16; delay <= 18; ++delay)
    {
        double error = 0.0;
        for (size_t n = 0; n + delay < voiceOut.size(); ++n)
        {
            const auto c = (double) coreOut[n];
            error = std::max (error, std::abs (voiceOut[n + delay] - 2.0 * c / std::sqrt (1.0 + 4.0 * c * c)));
        }
        bestError = std::min (bestError, error);
    }
    EXPECT_LT (bestError, 1.0e-3) << "the vector estimate of the square root keeps a few parts in 10^4";
    EXPECT_GT (measure::peak (voiceOut), 0.3);
}

struct SnareBDip
{
    float scale, height;
};

TEST (SnareBTimbre, HeldPulseDipsTheBodyByOnePlusScaleTimesItsEnvelope)
{
    // Held at h, the pulse envelope and the pitch envelope settle at h, so the body stays tuned to
    // f / (1 + scale h) and rings there after the onset, on the pole of its circuit tuned so.
    // Timed on the body alone, between half and twice that tuning (zero-phase filters), from
    // 10 ms, when the onset's other transients have died away; the tone low cut at 20 Hz.
    constexpr SnareBDip dips[] = { { 10.0f, 0.1f }, { 5.0f, 0.1f }, { 20.0f, 0.05f }, { 0.0f, 0.1f } };
    for (auto [scale, height] : dips)
    {
        SnareBSoundVoice snare;
        setParameter (*snare.params.noise_level, -30.0f);
        setParameter (*snare.params.tone_low_cut, 20.0f);
        setParameter (*snare.params.pitchmod_scale, scale);
        const auto tuned = 174.6 / (1.0 + scale * height);
        const auto held = snare.coreHeld (0.1, height);
        const auto body = measure::zeroPhaseLowpass (measure::zeroPhaseHighpass (held, sampleRate, 0.5 * tuned), sampleRate, 2.0 * tuned);

        const auto z = SnareBQuietHitReference {}.bodyPole (tuned);
        EXPECT_NEAR (measure::ringFrequency (body, sampleRate, 0.01, 0.06), circuits::poleHz (z, sampleRate), 0.02 * tuned)
            << "scale " << scale << ", held at " << height;
    }
}
} // namespace snare_b_sound_test

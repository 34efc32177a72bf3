#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "testing/set_parameter.h"
#include "dsp/voices/kick_b.h"
#include "testing/filter_response.h"
#include "testing/test_signals.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"
#include "tests/dsp/voices/dry_voice_under_test.h"
#include "tests/dsp/voices/voice_circuit_responses.h"
#include "tests/support/sound_measures.h"

/** What kick b sounds like, held to its circuit: the bridged-T closed by its feedback network rings
    on the pole the element values put it at; the pitch envelope bends that ring at the hit; and on a
    quiet sine, where every stage is linear, the whole model has the gain its drive, shaper, circuit,
    doubling, tone low-pass and 10 Hz high-pass multiply to. */
namespace kick_b_sound_test
{
using namespace vamba;
using test::setParameter;
namespace measure = test::measure;
namespace circuits = test::circuits;

using vamba::test::sampleRate;

using KickBSoundVoice = test::DryVoiceUnderTest<dsp::KickBParams, dsp::KickVoiceB>;

/** Kick b's circuit as its element values define it, at pitch multiplier 1:
    - tuning: fc = (0.000188181 f + 1.14477) f - 0.0578418, C = 1 / (2 pi fc sqrt (Rfb Rg)),
      Rfb = 1 Mohm, Rg = 53.8 kohm;
    - feedback from y into the source: (B1 s + B0) / (A1 s + A0) with Rf = 47 kohm, Cf = 33 uF,
      Rd = 500000 x 0.0144 decay^(1 / 10.7400646): A0 = Rf, B0 = -Rf, A1 = (Rd + Rf) Rf Cf, B1 = -Rd Rf Cf. */
struct KickBCircuitReference
{
    KickBCircuitReference (double frequency, double decay)
        : circuit (circuits::BridgedT::tunedTo ((0.000188181 * frequency + 1.14477) * frequency - 0.0578418, 1.0e6, 53800.0)),
          decayResistance (500000.0 * 0.0144 * std::pow (decay, 1.0 / 10.7400646))
    {
    }

    circuits::Complex feedback (circuits::Complex s) const
    {
        constexpr double rf = 47000.0, cf = 3.3e-5;
        return (-decayResistance * rf * cf * s - rf) / ((decayResistance + rf) * rf * cf * s + rf);
    }

    /** The digital pole of the closed loop (trapezoidal capacitors and feedback filter alike). */
    circuits::Complex pole() const
    {
        return circuits::bilinearPole (circuit.ringPole (sampleRate, [this] (circuits::Complex s) { return feedback (s); }), sampleRate);
    }

    /** Source voltage to y with the feedback closed: H / (1 - F H). */
    circuits::Complex response (double hz) const
    {
        const auto s = circuits::bilinearS (hz, sampleRate);
        const auto h = circuit.response (s, sampleRate);
        return h / (1.0 - feedback (s) * h);
    }

    circuits::BridgedT circuit;
    double decayResistance;
};

struct KickBRing
{
    float frequency, decay;
};

TEST (KickBTimbre, TailRingsOnTheClosedLoopsPole)
{
    // Long after the hit (the pitch envelope gone, the soft clip back on its linear slope) the body
    // rings on the pole of the bridged-T closed by its feedback: about 0.89 fc at the default decay,
    // which the fit of fc puts close to the frequency knob.
    constexpr KickBRing rings[] = {
        { 55.001f, 0.3f }, // the defaults: 56.3 Hz
        { 32.0f, 0.3f },   // the frequency knob's ends
        { 200.0f, 0.3f },
        { 55.001f, 0.6f }, // longer decay: less damping, a lower ring
    };
    for (auto [frequency, decay] : rings)
    {
        KickBSoundVoice kick;
        setParameter (*kick.params.frequency, frequency);
        setParameter (*kick.params.decay, decay);

        const auto z = KickBCircuitReference { frequency, decay }.pole();
        const auto decayRate = circuits::poleDecayDbPerSecond (z, sampleRate);
        const auto x = kick.hit (0.5 + 100.0 / decayRate);
        const auto periodMs = 1000.0 / frequency;
        const auto from = std::max (0.15, measure::timeBelowPeak (x, sampleRate, 30.0, 2.0 * periodMs));
        const auto to = measure::timeBelowPeak (x, sampleRate, 60.0, 2.0 * periodMs);
        ASSERT_GT (to, from) << frequency;

        EXPECT_NEAR (measure::ringFrequency (x, sampleRate, from, to), circuits::poleHz (z, sampleRate), 0.01 * frequency)
            << frequency << " Hz, decay " << decay;
        EXPECT_NEAR (measure::ringDecayRate (x, sampleRate, from, to), decayRate, 0.2 * decayRate) << frequency << " Hz, decay " << decay;
    }
}

struct KickBPitchBend
{
    float pitchMod, scale, releaseMs;
};

TEST (KickBTimbre, HitBendsTheRingByItsPitchEnvelope)
{
    // The pulse (height 1, 1 ms) lifts the follower to 1; then it falls as e^(-t / T). The ring
    // follows the multiplier m = 1 + scale x depth x level, so between two upward zero crossings
    // t1 < t2 it completes  integral of f_ring m dt
    //   = f_ring ((t2 - t1) + scale depth T (e^(-(t1 - te) / T) - e^(-(t2 - te) / T))),
    // te the pulse's last sample. Counted from 5 ms, after the shaped pulse has rung out, to 50 ms.
    constexpr KickBPitchBend bends[] = {
        { 0.7f, 12.5f, 8.5f }, // the defaults: the body starts near 9 times its pitch
        { 1.0f, 12.5f, 8.5f },
        { 0.7f, 25.0f, 8.5f },
        { 0.7f, 12.5f, 20.0f },
        { 0.0f, 12.5f, 8.5f }, // no bend
    };
    for (auto [pitchMod, scale, releaseMs] : bends)
    {
        KickBSoundVoice kick;
        setParameter (*kick.params.pitch_mod, pitchMod);
        setParameter (*kick.params.pitch_mod_scale, scale);
        setParameter (*kick.params.pitch_mod_decay, releaseMs);

        const auto ringHz = circuits::poleHz (KickBCircuitReference { 55.001, 0.3 }.pole(), sampleRate);
        const auto x = kick.hit (0.1);
        const auto crossings = measure::zeroCrossings (x, sampleRate, 0.005, 0.05);
        ASSERT_GE (crossings.size(), 2u) << pitchMod << " " << scale << " " << releaseMs;

        const auto t1 = crossings.front(), t2 = crossings.back();
        const auto te = 47.0 / sampleRate, t = releaseMs * 0.001;
        const auto cycles = ringHz * ((t2 - t1) + scale * pitchMod * t * (std::exp (-(t1 - te) / t) - std::exp (-(t2 - te) / t)));
        EXPECT_NEAR ((double) (crossings.size() - 1), cycles, 0.35) << "depth " << pitchMod << ", scale " << scale << ", release " << releaseMs;
    }
}

struct KickBQuietSine
{
    float trigAmp, tone;
    double probeHz;
};

TEST (KickBTimbre, QuietSinePassesDriveShaperCircuitToneAndHighPass)
{
    // A sine of 1e-4 leaves the diode shut, the pitch multiplier at 1 and the soft clip on its slope
    // of 2: gain = 10^((4 + 20 trig amp) / 20) |shaper| |circuit with feedback| 2 |tone| |high-pass|, the
    // high-pass a fourth-order Butterworth: two sections of Q 1.306563 and 0.541196.
    constexpr KickBQuietSine cases[] = {
        { 0.65f, 1900.0f, 1000.0 }, // drive 17 dB at the defaults
        { 0.0f, 1900.0f, 1000.0 },  // the drive knob's ends: 4 and 24 dB
        { 1.0f, 1900.0f, 1000.0 },
        { 0.65f, 1900.0f, 3000.0 }, // on the tone low-pass's slope
        { 0.65f, 300.0f, 3000.0 },
        { 0.65f, 1900.0f, 10.0 },   // at the sub-sonic high-pass's corner
        { 0.65f, 1900.0f, 20.0 },
    };
    for (auto [trigAmp, tone, probeHz] : cases)
    {
        KickBSoundVoice kick;
        setParameter (*kick.params.trig_amp, trigAmp);
        setParameter (*kick.params.tone, tone);

        const auto expected = std::pow (10.0, (4.0 + 20.0 * trigAmp) / 20.0) * std::abs (circuits::kickPulseShaper (probeHz, 500.0, sampleRate))
                              * std::abs (KickBCircuitReference { 55.001, 0.3 }.response (probeHz)) * 2.0
                              * std::abs (circuits::firstOrderLowpass (probeHz, tone, sampleRate))
                              * measure::highPassGain (probeHz, 10.0, 1.306563, sampleRate) * measure::highPassGain (probeHz, 10.0, 0.541196, sampleRate);
        EXPECT_NEAR (kick.quietSineGainDb (probeHz, 3.0), measure::toDb (expected), 0.5)
            << "trig amp " << trigAmp << ", tone " << tone << ", " << probeHz << " Hz";
    }
}

TEST (KickBTimbre, ToneKnobAtItsLowEndLowPassesTheHit)
{
    // The tone low-pass comes after everything that shapes the hit, and a fresh voice starts on
    // its knob without a glide: the same hit (rendered until it has died away) at tone 300 Hz and
    // at 7000 Hz differs by exactly the ratio of the two low-passes.
    auto hitWithTone = [] (float tone)
    {
        KickBSoundVoice kick;
        setParameter (*kick.params.tone, tone);
        return kick.hit (1.5);
    };
    const auto dark = hitWithTone (300.0f), open = hitWithTone (7000.0f);
    for (double hz : { 500.0, 1000.0, 2000.0 })
    {
        const auto expected = std::abs (circuits::firstOrderLowpass (hz, 300.0, sampleRate) / circuits::firstOrderLowpass (hz, 7000.0, sampleRate));
        EXPECT_NEAR (measure::bandGainDb (open, dark, sampleRate, hz / 1.05, hz * 1.05), measure::toDb (expected), 0.5) << hz;
    }
}
} // namespace kick_b_sound_test

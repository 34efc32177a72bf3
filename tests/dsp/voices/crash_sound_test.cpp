#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "testing/set_parameter.h"
#include "dsp/voices/crash.h"
#include "testing/test_signals.h"
#include "testing/test_voice.h"
#include "testing/voice_under_test.h"
#include "tests/support/sound_measures.h"

/** What the crash sounds like, held to the numbers its definition gives: the comb's pitch, the
    decay and the attack of its envelope, its two noise filters, and the level of its tail. Past
    its first few hundred milliseconds the crash is linear (the clipper is far below its knee, the
    sweeping low-pass has settled at the bottom of its range), so two crashes on the same noise
    that differ in one filter differ there by exactly that filter's response. */
namespace crash_sound_test
{
using namespace vamba;
namespace measure = test::measure;
using test::setParameter;

using vamba::test::sampleRate;

/** One crash on a parameter set of its own: each starts its noise from the same seed. */
using CrashUnderTest = test::VoiceUnderTest<dsp::CrashVoice, dsp::CrashParams>;

using CrashSettings = std::function<void (dsp::CrashParams&)>;

/** One full-height pad hit of a fresh crash at 48 kHz, dry, `seconds` long. */
std::vector<float> crashHit (const CrashSettings& settings, double seconds)
{
    auto crash = std::make_unique<CrashUnderTest>();
    settings (crash->params);
    crash->rig.prepare (sampleRate, 480);
    crash->rig.press();
    return crash->rig.renderBlocks ((int) (seconds * sampleRate / 480.0), 480, false);
}

/** A second after the hit the envelope's fourth power is down to about a hundredth: the crash is
    linear from there on. */
constexpr double linearFrom = 1.0;

/** The tail, from a second after the hit. */
std::span<const float> crashTail (const std::vector<float>& x)
{
    return measure::slice (x, sampleRate, linearFrom, (double) x.size() / sampleRate);
}

/** The envelope one full-height hit leaves: the pulse (trunc (width x fs) samples) rises at the
    attack and falls at the release, the follower comparing the input with its level. */
std::vector<double> crashEnvelope (double widthMs, double attackMs, double decayMs, int length)
{
    return measure::pulseFollower ((int) (widthMs * 0.001 * sampleRate), 1.0, measure::followerPole (attackMs, sampleRate),
                                   measure::followerPole (decayMs, sampleRate), length, false);
}

/** E[(s / sqrt (1 + s^2))^2] for a Gaussian s of standard deviation `sigma`. */
double saturatedPower (double sigma)
{
    constexpr int steps = 4000;
    double sum = 0.0;
    for (int i = 0; i < steps; ++i)
    {
        const auto s = -8.0 * sigma + 16.0 * sigma * (i + 0.5) / steps;
        const auto density = std::exp (-0.5 * s * s / (sigma * sigma)) / (sigma * std::sqrt (2.0 * std::numbers::pi));
        sum += s * s / (1.0 + s * s) * density * 16.0 * sigma / steps;
    }
    return sum;
}

constexpr double butterworthQ = 0.70710677;

TEST (CrashSound, CombRepeatsAtItsPitch)
{
    // The pitch knob sets f on 300 to 10000 Hz (centre 1700); the comb delays d = fs / f samples,
    // held to 1..127, so pitch 0 repeats every 127 samples (48000 / 127 Hz, not 300 Hz). At the
    // loudest feedback the sound correlates with itself most strongly d samples later.
    for (const auto pitch : { 0.0, 0.3, 0.65, 1.0 })
    {
        const auto asked = measure::centredRangeValue (300.0, 10000.0, 1700.0, pitch);
        const auto delay = std::clamp (sampleRate / asked, 1.0, 127.0);
        const auto x = crashHit ([=] (dsp::CrashParams& p) {
            setParameter (*p.pitch, (float) pitch);
            setParameter (*p.resonance, 1.0f);
            setParameter (*p.low_cut, 1000.0f);
        }, 2.5);
        EXPECT_NEAR (measure::autocorrelationPeakLag (x, 0.8 * delay, 1.2 * delay), delay, 0.005 * delay) << pitch;
    }
}

TEST (CrashSound, TailFallsAtTheFourthPowerOfItsLength)
{
    // The envelope releases as e^(-t / tau) and the tail follows its fourth power: 40 dB in
    // 40 ln 10 / 80 tau = 1.1513 tau.
    struct Row
    {
        float decayMs;
        double seconds;
    };
    constexpr Row rows[] = { { 870.0f, 1.00164 }, { 300.0f, 0.34539 }, { 3000.0f, 3.45388 } };
    for (auto [decayMs, seconds] : rows)
    {
        const auto x = crashHit ([=, decayMs = decayMs] (dsp::CrashParams& p) { setParameter (*p.decay, decayMs); }, 1.0 + 2.0 * seconds);
        EXPECT_NEAR (measure::decayBetween (x, sampleRate, 30.0, 70.0), seconds, 0.03 * seconds) << decayMs;
    }
}

TEST (CrashSound, AttackAndPulseWidthSetTheTailsLevel)
{
    // Over a pulse of W = trunc (width x fs) samples the envelope rises to 1 - a^W,
    // a = e^(-1000 / (fs attack)), then releases. The tail keeps the envelope's fourth power:
    // against a 0.4 ms attack over 1.8 ms, 80 log10 of the ratio of the two envelopes once both
    // release.
    struct Row
    {
        float attackMs, widthMs;
    };
    constexpr Row rows[] = { { 1.5f, 1.8f }, { 0.8f, 1.8f }, { 0.8f, 0.51f } };
    const auto released = [] (double attackMs, double widthMs) { return crashEnvelope (widthMs, attackMs, 870.0, 480).back(); };
    const auto shaped = [] (float attackMs, float widthMs) {
        return [=] (dsp::CrashParams& p) {
            setParameter (*p.pulse_attack, attackMs);
            setParameter (*p.pulse_width, widthMs);
        };
    };
    const auto reference = crashHit (shaped (0.4f, 1.8f), 3.0);
    for (auto [attackMs, widthMs] : rows)
    {
        const auto x = crashHit (shaped (attackMs, widthMs), 3.0);
        const auto expected = 80.0 * std::log10 (released (attackMs, widthMs) / released (0.4, 1.8));
        EXPECT_NEAR (measure::bandGainDb (crashTail (reference), crashTail (x), sampleRate, 600.0, 2500.0), expected, 0.3)
            << attackMs << " " << widthMs;
    }
}

TEST (CrashSound, NoiseHighPassSitsAtItsCutoffWithItsQ)
{
    struct Row
    {
        float cutoff, q;
        double hz;
    };
    constexpr Row rows[] = { { 4200.0f, 1.0f, 2100.0 }, { 4200.0f, 1.0f, 4200.0 }, { 4200.0f, 5.0f, 4200.0 }, { 8000.0f, 1.0f, 8000.0 } };
    const auto cut = [] (float cutoff, float q) {
        return [=] (dsp::CrashParams& p) {
            setParameter (*p.low_cut, cutoff);
            setParameter (*p.noise_q, q);
        };
    };
    const auto reference = crashHit (cut (1000.0f, 1.0f), 3.0);
    for (auto [cutoff, q, hz] : rows)
    {
        const auto x = crashHit (cut (cutoff, q), 3.0);
        const auto expected = measure::toDb (measure::highPassGain (hz, cutoff, q, sampleRate) / measure::highPassGain (hz, 1000.0, 1.0, sampleRate));
        EXPECT_NEAR (measure::bandGainDb (crashTail (reference), crashTail (x), sampleRate, 0.99 * hz, 1.01 * hz), expected, 0.3)
            << cutoff << " " << q << " " << hz;
    }
}

TEST (CrashSound, WarpSetsTheQOfTheSettledLowPass)
{
    // Once the envelope has fallen, the sweeping low-pass rests at the bottom of its range, 5000 Hz,
    // where its gain is its Q: 0.7071 to 5, centre 2, by the warp knob.
    const auto warped = [] (float warp) { return [=] (dsp::CrashParams& p) { setParameter (*p.warp, warp); }; };
    const auto reference = crashHit (warped (0.0f), 3.0);
    for (const auto warp : { 0.33, 1.0 })
    {
        const auto x = crashHit (warped ((float) warp), 3.0);
        const auto q = measure::centredRangeValue (0.7071, 5.0, 2.0, warp);
        const auto expected = measure::toDb (measure::lowPassGain (5000.0, 5000.0, q, sampleRate) / measure::lowPassGain (5000.0, 5000.0, 0.7071, sampleRate));
        EXPECT_NEAR (measure::bandGainDb (crashTail (reference), crashTail (x), sampleRate, 4900.0, 5100.0), expected, 0.3) << warp;
    }
}

TEST (CrashSound, TailLevelFollowsTheSaturatedNoiseAndTheClippersSlope)
{
    // With the least feedback (0.1) the comb passes the saturated noise s / sqrt (1 + s^2) of a
    // unit Gaussian (plus a tenth of itself), nearly white, with power E[s^2 / (1 + s^2)]. The tail
    // takes the noise high-pass, the low-pass at 5000 Hz, the envelope's fourth power, the
    // clipper's small-signal slope 0.65 x 5 and the 550 Hz high-pass; the low band hears the two
    // high-passes. A long release keeps the tail's noise from scattering; it turns linear once the
    // envelope's fourth power is down to a hundredth, 1.1513 tau after the hit. The tail fades in
    // over 0.1 s, so its cut does not splash the loud band into the quiet ones. The band below
    // 550 Hz sits on the slopes of both high-passes, where the output high-pass's corner shows.
    struct Band
    {
        double lowHz, highHz;
    };
    constexpr Band bands[] = { { 150.0, 1000.0 }, { 250.0, 550.0 }, { 1000.0, 4000.0 }, { 4000.0, 12000.0 } };
    constexpr double lowCut = 1000.0, decayMs = 3000.0, from = 3.5, seconds = 7.0, fade = 0.1;
    const auto x = crashHit ([] (dsp::CrashParams& p) {
        setParameter (*p.resonance, 0.0f);
        setParameter (*p.low_cut, (float) lowCut);
        setParameter (*p.noise_q, 1.0f);
        setParameter (*p.warp, 0.0f);
        setParameter (*p.decay, (float) decayMs);
    }, seconds);

    constexpr double feedback = 0.1;
    double combPower = saturatedPower (1.0);
    for (int i = 0; i < 20; ++i)
        combPower = saturatedPower (std::sqrt (1.0 + feedback * feedback * combPower));

    const auto e = crashEnvelope (1.8, 0.8, decayMs, (int) x.size());
    std::vector<float> tail;
    double envelopeEnergy = 0.0;
    for (auto n = (size_t) (from * sampleRate); n < x.size(); ++n)
    {
        const auto t = (double) n / sampleRate - from;
        const auto w = t < fade ? 0.5 - 0.5 * std::cos (std::numbers::pi * t / fade) : 1.0;
        tail.push_back ((float) (w * x[n]));
        envelopeEnergy += std::pow (e[n], 8.0) * w * w;
    }

    for (auto [lowHz, highHz] : bands)
    {
        // The share of a white noise's power the filters leave in the band.
        constexpr int steps = 20000;
        double shaped = 0.0;
        for (int i = 0; i < steps; ++i)
        {
            const auto hz = lowHz + (highHz - lowHz) * (i + 0.5) / steps;
            const auto h = measure::highPassGain (hz, lowCut, 1.0, sampleRate) * measure::lowPassGain (hz, 5000.0, 0.7071, sampleRate)
                           * measure::highPassGain (hz, 550.0, butterworthQ, sampleRate);
            shaped += h * h * 2.0 * (highHz - lowHz) / steps / sampleRate;
        }
        const auto expected = 3.25 * 3.25 * combPower * shaped * envelopeEnergy;
        EXPECT_NEAR (10.0 * std::log10 (measure::bandEnergy (tail, sampleRate, lowHz, highHz) / expected), 0.0, 0.5) << lowHz << " " << highHz;
    }
}
} // namespace crash_sound_test

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "testing/set_parameter.h"
#include "dsp/voices/ride.h"
#include "testing/test_signals.h"
#include "testing/test_voice.h"
#include "testing/voice_under_test.h"
#include "tests/support/sound_measures.h"

/** What the ride sounds like, held to the numbers its definition gives: the bell's pitch, the
    decay, the bell's and the hiss's levels, the hiss filter and the output filter, the fade-in. */
namespace ride_sound_test
{
using namespace vamba;
namespace measure = test::measure;
using test::setParameter;

using vamba::test::sampleRate;

/** One ride on a parameter set of its own: each starts its noise from the same seed. */
using RideUnderTest = test::VoiceUnderTest<dsp::RideVoice, dsp::RideParams>;

using RideSettings = std::function<void (dsp::RideParams&)>;

/** One full-height pad hit of a fresh ride at 48 kHz, dry, `seconds` long. */
std::vector<float> rideHit (const RideSettings& settings, double seconds)
{
    auto ride = std::make_unique<RideUnderTest>();
    settings (ride->params);
    ride->rig.prepare (sampleRate, 480);
    ride->rig.press();
    return ride->rig.renderBlocks ((int) (seconds * sampleRate / 480.0), 480, false);
}

/** The ride's level conversion: 2^t with t = dB x 0.1660964, its fraction by a quadratic. */
double rideFastGain (double db)
{
    const auto t = db * 0.1660964;
    const auto whole = std::floor (t);
    const auto f = t - whole;
    return (1.0 + f * (0.6602339745 + 0.3397660553 * f)) * std::exp2 (whole);
}

/** The pulse envelope of one full-height hit to the eighth power (the energy of its fourth power),
    summed: the 1 ms trigger pulse, a 0.01 ms attack, a release of `decayMs`. */
double rideEnvelopeEnergy (double decayMs)
{
    const auto pulse = (int) (0.001 * sampleRate);
    const auto e = measure::pulseFollower (pulse, 1.0, measure::followerPole (0.01, sampleRate), measure::followerPole (decayMs, sampleRate),
                                           (int) (12.0 * decayMs * 0.001 * sampleRate), false);
    double sum = 0.0;
    for (auto v : e)
        sum += std::pow (v, 8.0);
    return sum;
}

constexpr double butterworthQ = 0.70710677;
constexpr double rideOutputGain = 3.0;

TEST (RideSound, BellRingsAtItsOscillatorTimesTheRepitch)
{
    struct Row
    {
        float repitch, bellHz;
        double heardHz; // bellHz x 2.5^repitch
    };
    constexpr Row rows[] = { { 0.0f, 4600.0f, 4600.0 }, { 1.0f, 4600.0f, 11500.0 }, { -1.0f, 4600.0f, 1840.0 }, { 0.0f, 1000.0f, 1000.0 } };
    for (auto [repitch, bellHz, heardHz] : rows)
    {
        // The bell alone above a faint, dark hiss.
        const auto x = rideHit ([=, repitch = repitch, bellHz = bellHz] (dsp::RideParams& p) {
            setParameter (*p.repitch.repitch, repitch);
            setParameter (*p.ring_osc, bellHz);
            setParameter (*p.ring, 1.0f);
            setParameter (*p.ring_cutoff, 200.0f);
            setParameter (*p.cutoff, 1000.0f);
            setParameter (*p.noise_level, -24.0f);
            setParameter (*p.noise_cutoff, 600.0f);
        }, 3.0);
        EXPECT_NEAR (measure::peakFrequency (x, sampleRate, 0.0, 3.0, 0.8 * heardHz, 1.2 * heardHz), heardHz, 0.003 * heardHz)
            << repitch << " " << bellHz;
    }
}

TEST (RideSound, DecayFallsAtTheFourthPowerOfItsLength)
{
    // The envelope releases as e^(-t / tau) and the sound follows its fourth power, so 40 dB pass
    // in 40 ln 10 / 80 tau = 1.1513 tau; repitch r plays it 1 / r as long (r = 2.5^repitch).
    struct Row
    {
        float decayMs, repitch;
        double seconds;
    };
    constexpr Row rows[] = {
        { 580.0f, 0.0f, 0.66775 }, { 100.0f, 0.0f, 0.11513 }, { 1500.0f, 0.0f, 1.72694 }, { 580.0f, 1.0f, 0.26710 }, { 580.0f, -1.0f, 1.66938 },
    };
    for (auto [decayMs, repitch, seconds] : rows)
    {
        const auto x = rideHit ([=, decayMs = decayMs, repitch = repitch] (dsp::RideParams& p) {
            setParameter (*p.decay, decayMs);
            setParameter (*p.repitch.repitch, repitch);
        }, 3.5);
        EXPECT_NEAR (measure::decayBetween (x, sampleRate, 10.0, 50.0), seconds, 0.03 * seconds) << decayMs << " " << repitch;
    }
}

TEST (RideSound, BellEnergyFollowsItsLevelItsFiltersAndTheOutputGain)
{
    // The bell is a triangle from -1 to 1, its fundamental 8 / pi^2, averaged over each sample by
    // the differentiated parabola (sin (pi f / fs) / (pi f / fs)); it passes the bell high-pass,
    // takes the bell level (-100 to -24 dB, centre -36, by the fast conversion), the envelope's
    // fourth power, the gain 3 and the output high-pass. Its energy is A^2 / 2 times the summed
    // eighth power of the envelope.
    struct Row
    {
        float ring, bellCutoff, outputCutoff;
    };
    constexpr Row rows[] = { { 1.0f, 2000.0f, 5500.0f }, { 0.5f, 2000.0f, 5500.0f }, { 1.0f, 4600.0f, 1000.0f } };
    constexpr double bellHz = 4600.0, decayMs = 580.0;
    for (auto [ring, bellCutoff, outputCutoff] : rows)
    {
        const auto x = rideHit ([=, ring = ring, bellCutoff = bellCutoff, outputCutoff = outputCutoff] (dsp::RideParams& p) {
            setParameter (*p.ring, ring);
            setParameter (*p.ring_osc, (float) bellHz);
            setParameter (*p.ring_cutoff, bellCutoff);
            setParameter (*p.cutoff, outputCutoff);
            setParameter (*p.decay, (float) decayMs);
            setParameter (*p.attack, 0.0f);
            setParameter (*p.noise_level, -24.0f);
            setParameter (*p.noise_cutoff, 600.0f);
            setParameter (*p.noise_q, 0.5f);
        }, 3.0);

        const auto levelDb = measure::centredRangeValue (-100.0, -24.0, -36.0, ring);
        const auto hold = std::numbers::pi * bellHz / sampleRate;
        const auto amplitude = rideOutputGain * rideFastGain (levelDb) * 8.0 / (std::numbers::pi * std::numbers::pi) * std::sin (hold) / hold
                               * measure::highPassGain (bellHz, bellCutoff, butterworthQ, sampleRate)
                               * measure::highPassGain (bellHz, outputCutoff, butterworthQ, sampleRate);
        const auto expected = 0.5 * amplitude * amplitude * rideEnvelopeEnergy (decayMs);
        const auto heard = measure::bandEnergy (x, sampleRate, 0.95 * bellHz, 1.05 * bellHz);
        EXPECT_NEAR (10.0 * std::log10 (heard / expected), 0.0, 0.2) << ring << " " << bellCutoff << " " << outputCutoff;
    }
}

TEST (RideSound, HissLevelFollowsThePinkRowsAndTheirDifference)
{
    // Eight rows of uniform values (variance 1/12), row k held for 2^k samples, summed x 0.125,
    // x 1 / 0.816, first difference, x 1 / 0.705: a power spectrum of
    //     S(w) = (0.125 / (0.816 x 0.705))^2 / 12 x sum_k 4 sin^2 (2^k w / 2) / 2^k,
    // then the noise low-pass, the envelope's fourth power, the gain 3 and the output high-pass.
    constexpr double decayMs = 1500.0, noiseCutoff = 20000.0, noiseQ = 1.0, outputCutoff = 1000.0;
    constexpr double lowHz = 1000.0, highHz = 12000.0;
    const auto x = rideHit ([] (dsp::RideParams& p) {
        setParameter (*p.ring, 0.0f);
        setParameter (*p.decay, (float) decayMs);
        setParameter (*p.attack, 0.0f);
        setParameter (*p.noise_level, 0.0f);
        setParameter (*p.noise_cutoff, (float) noiseCutoff);
        setParameter (*p.noise_q, (float) noiseQ);
        setParameter (*p.cutoff, (float) outputCutoff);
    }, 6.0);

    const auto scale = 0.125 * 1.2254902 * 1.4184397;
    const auto spectrum = [&] (double w)
    {
        double rows = 0.0;
        for (int k = 0; k < 8; ++k)
        {
            const auto hold = std::exp2 (k);
            rows += 4.0 * std::pow (std::sin (hold * w / 2.0), 2.0) / hold;
        }
        return scale * scale / 12.0 * rows;
    };
    constexpr int steps = 20000;
    const auto w1 = 2.0 * std::numbers::pi * lowHz / sampleRate, w2 = 2.0 * std::numbers::pi * highHz / sampleRate;
    double bandPower = 0.0;
    for (int i = 0; i < steps; ++i)
    {
        const auto w = w1 + (w2 - w1) * (i + 0.5) / steps;
        const auto hz = w * sampleRate / (2.0 * std::numbers::pi);
        const auto shaping = measure::lowPassGain (hz, noiseCutoff, noiseQ, sampleRate) * measure::highPassGain (hz, outputCutoff, butterworthQ, sampleRate);
        bandPower += spectrum (w) * shaping * shaping * (w2 - w1) / steps / std::numbers::pi;
    }
    const auto expected = rideOutputGain * rideOutputGain * rideEnvelopeEnergy (decayMs) * bandPower;
    EXPECT_NEAR (10.0 * std::log10 (measure::bandEnergy (x, sampleRate, lowHz, highHz) / expected), 0.0, 0.35);
}

TEST (RideSound, HissLowPassSitsAtItsCutoffWithItsQ)
{
    // Two rides on the same noise, one with the hiss filter wide open: the difference between them
    // is the low-pass's response, 1 / |1 - W^2 + j W / Q| at the pre-warped W.
    struct Row
    {
        float cutoff, q;
        double hz;
    };
    constexpr Row rows[] = { { 3000.0f, 1.0f, 1500.0 }, { 3000.0f, 1.0f, 3000.0 }, { 3000.0f, 1.0f, 6000.0 }, { 3000.0f, 5.0f, 3000.0 } };
    const auto hissOnly = [] (float cutoff, float q) {
        return [=] (dsp::RideParams& p) {
            setParameter (*p.ring, 0.0f);
            setParameter (*p.cutoff, 1000.0f);
            setParameter (*p.noise_cutoff, cutoff);
            setParameter (*p.noise_q, q);
        };
    };
    const auto open = rideHit (hissOnly (20000.0f, 1.0f), 2.5);
    for (auto [cutoff, q, hz] : rows)
    {
        const auto filtered = rideHit (hissOnly (cutoff, q), 2.5);
        const auto expected = measure::toDb (measure::lowPassGain (hz, cutoff, q, sampleRate) / measure::lowPassGain (hz, 20000.0, 1.0, sampleRate));
        EXPECT_NEAR (measure::bandGainDb (open, filtered, sampleRate, 0.99 * hz, 1.01 * hz), expected, 0.3) << cutoff << " " << q << " " << hz;
    }
}

TEST (RideSound, OutputHighPassSitsAtItsCutoff)
{
    struct Row
    {
        float cutoff;
        double hz;
    };
    constexpr Row rows[] = { { 5500.0f, 2750.0 }, { 5500.0f, 5500.0 }, { 12000.0f, 12000.0 } };
    const auto hissOnly = [] (float cutoff) {
        return [=] (dsp::RideParams& p) {
            setParameter (*p.ring, 0.0f);
            setParameter (*p.cutoff, cutoff);
        };
    };
    const auto open = rideHit (hissOnly (1000.0f), 2.5);
    for (auto [cutoff, hz] : rows)
    {
        const auto filtered = rideHit (hissOnly (cutoff), 2.5);
        const auto expected = measure::toDb (measure::highPassGain (hz, cutoff, butterworthQ, sampleRate)
                                             / measure::highPassGain (hz, 1000.0, butterworthQ, sampleRate));
        EXPECT_NEAR (measure::bandGainDb (open, filtered, sampleRate, 0.97 * hz, 1.03 * hz), expected, 0.3) << cutoff << " " << hz;
    }
}

TEST (RideSound, AttackFadesTheHitInOverItsLength)
{
    // The fade rises by 1 / L a sample from the hit's block start, L = trunc (ms x 0.001 x fs);
    // the ride sounds 16 samples after its model (the output queue's priming). Against the same
    // ride without a fade, the sound is scaled by the ramp.
    constexpr float attackMs = 50.0f;
    const auto fadeLength = (int) (attackMs * 0.001f * (float) sampleRate);
    const auto withFade = rideHit ([] (dsp::RideParams& p) { setParameter (*p.attack, attackMs); }, 0.2);
    const auto without = rideHit ([] (dsp::RideParams& p) { setParameter (*p.attack, 0.0f); }, 0.2);
    for (const auto ms : { 10.0, 25.0, 40.0 })
    {
        const auto centre = (int) (ms * 0.001 * sampleRate);
        double cross = 0.0, power = 0.0;
        for (int n = centre - 24; n <= centre + 24; ++n)
        {
            cross += (double) withFade[(size_t) n] * without[(size_t) n];
            power += (double) without[(size_t) n] * without[(size_t) n];
        }
        const auto ramp = (double) (centre - 16 + 1) / fadeLength;
        EXPECT_NEAR (cross / power, ramp, 0.01) << ms;
    }
}
} // namespace ride_sound_test

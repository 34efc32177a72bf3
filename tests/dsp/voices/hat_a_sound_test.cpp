#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "testing/set_parameter.h"
#include "dsp/voices/hat_a.h"
#include "testing/test_signals.h"
#include "testing/test_voice.h"
#include "testing/voice_under_test.h"
#include "tests/dsp/voices/hat_sound_model.h"
#include "tests/support/sound_measures.h"

/** What the six-square hat sounds like, held to the numbers its definition gives: its decay, the
    pitches of its squares, its low cut, the level its pulse attack and width leave, and its whole
    level against the chain its definition spells out. The voice has no clipper: it is linear in
    everything after its rectifier. */
namespace hat_a_sound_test
{
using namespace vamba;
namespace measure = test::measure;
namespace hat_model = test::hat_model;
using test::setParameter;

using HatAParams = dsp::HatAParams<dsp::HatMode::Closed>;
using HatAForSound = test::VoiceUnderTest<dsp::HatVoiceA<dsp::HatMode::Closed>, HatAParams>;
using HatASettings = std::function<void (HatAParams&)>;

using vamba::test::sampleRate;

/** One full-height hit of a fresh hat a at 48 kHz, dry, `seconds` long. */
std::vector<float> hatAHit (const HatASettings& settings, double seconds)
{
    auto hat = std::make_unique<HatAForSound>();
    settings (hat->params);
    hat->rig.prepare (sampleRate, 480);
    hat->rig.press();
    return hat->rig.renderBlocks ((int) (seconds * sampleRate / 480.0), 480, false);
}

/** Hat a's knobs as plain values. */
struct HatASetting
{
    double brightness = 10000.0, scale = 0.6, feedback = 82000.0, tone = 0.0, pitch = 0.0;
    double decayMs = 33.0, lowCut = 7000.0, widthMs = 2.01, attackMs = 2.0;

    void applyTo (HatAParams& p) const
    {
        setParameter (*p.brightness, (float) brightness);
        setParameter (*p.res_rmult, (float) scale);
        setParameter (*p.res_rfb, (float) feedback);
        setParameter (*p.tone, (float) tone);
        setParameter (*p.pitch, (float) pitch);
        setParameter (*p.decay, (float) decayMs);
        setParameter (*p.lo_cut, (float) lowCut);
        setParameter (*p.pulse_width, (float) widthMs);
        setParameter (*p.pulse_attack, (float) attackMs);
    }
};

/** The eight square lanes: base + slope x 8 tone^0.1, times 6^((pitch + 1) / 2), held to 10..20000 Hz;
    bank B's last two lanes have neither and sit at 10 Hz. */
std::array<double, 8> squareFrequencies (double tone, double pitch)
{
    constexpr double base[8] = { 244.4, 304.6, 364.5, 412.1, 432.4, 604.1, 0.0, 0.0 };
    constexpr double slope[8] = { -39.09999, -0.20001221, 4.899994, 110.19998, 108.00003, 195.90002, 0.0, 0.0 };
    const auto t = 8.0 * std::pow (tone, 0.1);
    const auto m = std::pow (6.0, (pitch + 1.0) / 2.0);
    std::array<double, 8> f;
    for (size_t i = 0; i < 8; ++i)
        f[i] = std::clamp ((base[i] + slope[i] * t) * m, 10.0, 20000.0);
    return f;
}

/** The source: per lane two differentiated-parabola sawtooths from phases -1 and 0, the second
    minus the first a square of height 1; the eight summed. */
std::vector<double> squareSource (const std::array<double, 8>& frequencies, int length)
{
    std::vector<double> sum ((size_t) length, 0.0);
    for (auto f : frequencies)
    {
        hat_model::SawLane first { -1.0 }, second { 0.0 };
        first.setFrequency (f, sampleRate);
        second.setFrequency (f, sampleRate);
        for (auto& s : sum)
        {
            const auto down = first.step();
            s += second.step() - down;
        }
    }
    return sum;
}

/** The hit as the definition spells it: squares, resonator, full-wave rectified, times the
    envelope's fourth power, high-passed, times 1.75. */
std::vector<double> hatAByDefinition (const HatASetting& s, int length)
{
    auto x = hat_model::resonate (squareSource (squareFrequencies (s.tone, s.pitch), length), s.brightness, s.scale, s.feedback, sampleRate);
    const auto e = hat_model::envelope ((int) (s.widthMs * 0.001 * sampleRate), 1.0f, (float) s.attackMs, (float) s.decayMs, sampleRate, length);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = std::abs (x[n]) * std::pow (e[n], 4.0);
    hat_model::highPass (x, s.lowCut, sampleRate);
    for (auto& v : x)
        v *= 1.75;
    return x;
}

TEST (HatASound, DecayFallsAtTheFourthPowerOfItsRelease)
{
    // The envelope releases as e^(-t / tau) and the sound follows its fourth power: 40 dB in
    // 40 ln 10 / 80 tau = 1.1513 tau.
    struct Row
    {
        float decayMs;
        double windowMs, seconds;
    };
    constexpr Row rows[] = { { 10.0f, 1.0, 0.011513 }, { 33.0f, 2.0, 0.037993 }, { 150.0f, 5.0, 0.172694 } };
    for (auto [decayMs, windowMs, seconds] : rows)
    {
        const auto x = hatAHit ([=, decayMs = decayMs] (HatAParams& p) { setParameter (*p.decay, decayMs); }, 1.0);
        EXPECT_NEAR (measure::decayBetween (x, sampleRate, 10.0, 50.0, windowMs), seconds, 0.05 * seconds) << decayMs;
    }
}

TEST (HatASound, LowCutSitsAtItsCutoff)
{
    // Against the same hat at the lowest cut the difference is the high-pass's response,
    // W^2 / |1 - W^2 + j sqrt2 W| at the pre-warped W.
    struct Row
    {
        float cutoff;
        double hz;
    };
    constexpr Row rows[] = { { 7000.0f, 3500.0 }, { 7000.0f, 7000.0 }, { 7000.0f, 14000.0 }, { 15000.0f, 15000.0 } };
    const auto cut = [] (float cutoff) { return [=] (HatAParams& p) { setParameter (*p.lo_cut, cutoff); }; };
    const auto open = hatAHit (cut (750.0f), 0.5);
    for (auto [cutoff, hz] : rows)
    {
        const auto filtered = hatAHit (cut (cutoff), 0.5);
        const auto expected = measure::toDb (measure::highPassGain (hz, cutoff, 0.70710677, sampleRate) / measure::highPassGain (hz, 750.0, 0.70710677, sampleRate));
        EXPECT_NEAR (measure::bandGainDb (open, filtered, sampleRate, 0.99 * hz, 1.01 * hz), expected, 0.3) << cutoff << " " << hz;
    }
}

TEST (HatASound, PulseAttackAndWidthSetTheLevelOfTheRing)
{
    // Over a pulse of W = trunc (width x fs) samples the envelope rises to 1 - a^W,
    // a = e^(-1000 / (fs attack)); its first sample after it still falls at the attack, then the
    // release takes over. The ring keeps the envelope's fourth power: against a 0.1 ms attack over
    // 0.5 ms, 80 log10 of the ratio of the two envelopes once both release (10 ms after the hit).
    // (The reference pulse ends before the level reaches the height: a follower in single precision
    // that can no longer move stops rising, and its first fall comes at the release.)
    struct Row
    {
        float attackMs, widthMs;
    };
    constexpr Row rows[] = { { 2.0f, 2.01f }, { 10.0f, 4.99f }, { 0.5f, 1.01f } };
    constexpr double ringFrom = 0.01;
    const auto envelopeAtRing = [] (double attackMs, double widthMs)
    {
        return measure::pulseFollower ((int) (widthMs * 0.001 * sampleRate), 1.0, measure::followerPole (attackMs, sampleRate),
                                       measure::followerPole (150.0, sampleRate), (int) (ringFrom * sampleRate), true)
            .back();
    };
    const auto shaped = [] (float attackMs, float widthMs) {
        return [=] (HatAParams& p) {
            setParameter (*p.pulse_attack, attackMs);
            setParameter (*p.pulse_width, widthMs);
            setParameter (*p.decay, 150.0f);
        };
    };
    const auto ring = [] (const std::vector<float>& v) { return measure::slice (v, sampleRate, ringFrom, 0.5); };
    const auto reference = hatAHit (shaped (0.1f, 0.51f), 0.5);
    for (auto [attackMs, widthMs] : rows)
    {
        const auto x = hatAHit (shaped (attackMs, widthMs), 0.5);
        const auto expected = 80.0 * std::log10 (envelopeAtRing (attackMs, widthMs) / envelopeAtRing (0.1, 0.51));
        EXPECT_NEAR (measure::bandGainDb (ring (reference), ring (x), sampleRate, 750.0, 16000.0), expected, 0.3) << attackMs << " " << widthMs;
    }
}

TEST (HatASound, HitIsTheChainItsDefinitionSpellsOut)
{
    // Squares at their tone and pitch, the resonator at its brightness, scale and feedback, the
    // rectifier, the envelope's fourth power, the high-pass and the output gain 1.75, each from its
    // own formula (the resonator from its circuit): the rendered hit follows that chain sample for
    // sample, its difference from it more than 40 dB down.
    const HatASetting rows[] = {
        {},
        { .brightness = 4000.0, .scale = 2.0, .tone = 1.0, .pitch = -1.0, .lowCut = 750.0 },
        { .brightness = 16000.0, .scale = 0.3, .feedback = 30000.0, .tone = 0.5, .pitch = 1.0, .decayMs = 80.0 },
        { .brightness = 25000.0, .scale = 10.0, .feedback = 100000.0, .tone = 0.1, .pitch = -0.5, .lowCut = 15000.0, .widthMs = 4.99, .attackMs = 0.3 },
        { .brightness = 750.0, .scale = 0.1, .feedback = 10000.0, .tone = 1.0, .pitch = 1.0, .decayMs = 10.0, .lowCut = 750.0, .widthMs = 0.51, .attackMs = 10.0 },
    };
    for (const auto& setting : rows)
    {
        const auto x = hatAHit ([&] (HatAParams& p) { setting.applyTo (p); }, 0.5);
        EXPECT_LT (measure::strayDb (hatAByDefinition (setting, (int) x.size()), x), -40.0) << setting.brightness << " " << setting.pitch;
    }
}
} // namespace hat_a_sound_test

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "testing/set_parameter.h"
#include "dsp/voices/hat_b.h"
#include "testing/test_signals.h"
#include "testing/test_voice.h"
#include "testing/voice_under_test.h"
#include "tests/dsp/voices/hat_sound_model.h"
#include "tests/support/sound_measures.h"

/** What the closed metal hat sounds like, held to the numbers its definition gives: its decay, the
    pitch of its metal and of the modulator that switches it, its low cut, and the level its pulse
    attack and width leave. Soft hits keep the clipper far below its knee, so past the envelope
    the voice is linear and two hats that differ in one filter differ by exactly its response. */
namespace hat_b_sound_test
{
using namespace vamba;
namespace measure = test::measure;
namespace hat_model = test::hat_model;
using test::setParameter;

using HatBParams = dsp::HatBParams<dsp::HatMode::Closed>;
using HatBForSound = test::VoiceUnderTest<dsp::HatVoiceB<dsp::HatMode::Closed>, HatBParams>;
using HatBSettings = std::function<void (HatBParams&)>;

using vamba::test::sampleRate;

/** The height of a velocity-1 hit with the lowest trigger level 0.1: sqrt 0.1 + (1/127)^2 (1 - sqrt 0.1). */
const double softHeight = std::sqrt (0.1) + (1.0 / 127.0) * (1.0 / 127.0) * (1.0 - std::sqrt (0.1));

/** One soft hit of a fresh hat b at 48 kHz, dry, `seconds` long: its envelope's fourth power stays
    below a hundredth. */
std::vector<float> hatBHit (const HatBSettings& settings, double seconds)
{
    auto hat = std::make_unique<HatBForSound> (Voice::High_Hat_Closed_B);
    settings (hat->params);
    hat->rig.prepare (sampleRate, 480);
    hat->voice.velocityParams = { dsp::Velocity_Mode::On, 0.1f, 1.0f };
    hat->rig.press (1);
    return hat->rig.renderBlocks ((int) (seconds * sampleRate / 480.0), 480, false);
}

/** Hat b's knobs as plain values. */
struct HatBSetting
{
    double brightness = 6000.0, scale = 0.6, feedback = 75000.0, pitch = 0.5, depth = 0.5;
    std::array<double, 4> metalHz { 1150.0, 820.0, 317.0, 465.0 };
    double decayMs = 38.01, lowCut = 2000.0, widthMs = 0.81, attackMs = 1.0;

    void applyTo (HatBParams& p) const
    {
        setParameter (*p.brightness, (float) brightness);
        setParameter (*p.res_rmult, (float) scale);
        setParameter (*p.res_rfb, (float) feedback);
        setParameter (*p.pitch, (float) pitch);
        setParameter (*p.fm_depth, (float) depth);
        for (size_t i = 0; i < 4; ++i)
            setParameter (*p.metal_osc[i], (float) metalHz[i]);
        setParameter (*p.decay, (float) decayMs);
        setParameter (*p.lo_cut, (float) lowCut);
        setParameter (*p.pulse_width, (float) widthMs);
        setParameter (*p.pulse_attack, (float) attackMs);
    }
};

/** A full-height hit as the definition spells it: the metal, the resonator, full-wave rectified,
    times the envelope's fourth power, high-passed at the low cut, soft clipped, high-passed at 550 Hz. */
std::vector<double> hatBByDefinition (const HatBSetting& s, int length)
{
    auto x = hat_model::resonate (hat_model::metal (s.metalHz, s.pitch, s.depth, sampleRate, length), s.brightness, s.scale, s.feedback, sampleRate);
    const auto e = hat_model::envelope ((int) (s.widthMs * 0.001 * sampleRate), 1.0f, (float) s.attackMs, (float) s.decayMs, sampleRate, length);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = std::abs (x[n]) * std::pow (e[n], 4.0);
    hat_model::highPass (x, s.lowCut, sampleRate);
    hat_model::softClip (x);
    hat_model::highPass (x, 550.0, sampleRate);
    return x;
}

/** All four metal oscillators at `hz`, switched the least (depth 0): the sum is one square. */
void oneMetalSquare (HatBParams& p, float hz)
{
    for (auto& osc : p.metal_osc)
        setParameter (*osc, hz);
    setParameter (*p.fm_depth, 0.0f);
}

TEST (HatBSound, DecayFallsAtTheFourthPowerOfItsRelease)
{
    // The envelope releases as e^(-t / tau) and the sound follows its fourth power: 40 dB in
    // 40 ln 10 / 80 tau = 1.1513 tau.
    struct Row
    {
        float decayMs;
        double windowMs, seconds;
    };
    constexpr Row rows[] = { { 10.0f, 1.0, 0.011513 }, { 38.01f, 2.0, 0.043761 }, { 150.0f, 5.0, 0.172694 } };
    for (auto [decayMs, windowMs, seconds] : rows)
    {
        const auto x = hatBHit ([=, decayMs = decayMs] (HatBParams& p) { setParameter (*p.decay, decayMs); }, 1.0);
        EXPECT_NEAR (measure::decayBetween (x, sampleRate, 10.0, 50.0, windowMs), seconds, 0.05 * seconds) << decayMs;
    }
}

TEST (HatBSound, PitchRaisesTheMetalBySixToThePitch)
{
    // With the four metal oscillators together the source is one square at c = f 6^pitch; the
    // resonated, rectified square repeats every half period: a line at 2 c.
    struct Row
    {
        float metalHz, pitch;
        double lineHz;
    };
    constexpr Row rows[] = { { 400.0f, 0.0f, 800.0 }, { 400.0f, 0.5f, 1959.592 }, { 400.0f, 1.0f, 4800.0 }, { 317.0f, 0.5f, 1552.977 } };
    for (auto [metalHz, pitch, lineHz] : rows)
    {
        const auto x = hatBHit ([=, metalHz = metalHz, pitch = pitch] (HatBParams& p) {
            oneMetalSquare (p, metalHz);
            setParameter (*p.pitch, pitch);
            setParameter (*p.decay, 150.0f);
            setParameter (*p.lo_cut, 1000.0f);
        }, 1.0);
        EXPECT_NEAR (measure::peakFrequency (x, sampleRate, 0.0, 1.0, 0.97 * lineHz, 1.03 * lineHz), lineHz, 0.003 * lineHz) << metalHz << " " << pitch;
    }
}

TEST (HatBSound, CarriersSwitchAtTheModulatorsRate)
{
    // Every carrier jumps between c (1 - D/2) and c (1 + D/2) on the edges of one square at
    // 2500 x 6^pitch Hz; its retuned sawtooths step at each jump, which the hat hears as a line there.
    struct Row
    {
        float pitch;
        double modulatorHz;
    };
    constexpr Row rows[] = { { 0.0f, 2500.0 }, { 0.25f, 3912.7 }, { 0.5f, 6123.724 } };
    for (auto [pitch, modulatorHz] : rows)
    {
        const auto x = hatBHit ([=, pitch = pitch] (HatBParams& p) {
            oneMetalSquare (p, 100.0f);
            setParameter (*p.pitch, pitch);
            setParameter (*p.decay, 150.0f);
            setParameter (*p.lo_cut, 1000.0f);
        }, 1.0);
        EXPECT_NEAR (measure::peakFrequency (x, sampleRate, 0.0, 1.0, 0.97 * modulatorHz, 1.03 * modulatorHz), modulatorHz, 0.003 * modulatorHz)
            << pitch;
    }
}

TEST (HatBSound, LowCutSitsAtItsCutoff)
{
    // Against the same hat at the lowest cut the difference is the high-pass's response,
    // W^2 / |1 - W^2 + j sqrt2 W| at the pre-warped W.
    struct Row
    {
        float cutoff;
        double hz;
    };
    constexpr Row rows[] = { { 2000.0f, 1000.0 }, { 2000.0f, 2000.0 }, { 2000.0f, 4000.0 }, { 8000.0f, 8000.0 } };
    const auto cut = [] (float cutoff) { return [=] (HatBParams& p) { setParameter (*p.lo_cut, cutoff); }; };
    const auto open = hatBHit (cut (1000.0f), 0.5);
    for (auto [cutoff, hz] : rows)
    {
        const auto filtered = hatBHit (cut (cutoff), 0.5);
        const auto expected = measure::toDb (measure::highPassGain (hz, cutoff, 0.70710677, sampleRate) / measure::highPassGain (hz, 1000.0, 0.70710677, sampleRate));
        EXPECT_NEAR (measure::bandGainDb (open, filtered, sampleRate, 0.97 * hz, 1.03 * hz), expected, 0.3) << cutoff << " " << hz;
    }
}

TEST (HatBSound, PulseAttackAndWidthSetTheLevelOfTheRing)
{
    // Over a pulse of W = trunc (width x fs) samples the envelope rises to h (1 - a^W),
    // a = e^(-1000 / (fs attack)); the first sample after it still falls at the attack (the
    // follower keeps the direction of its last step), then the release takes over. The ring keeps
    // the envelope's fourth power: against a 0.1 ms attack over 0.81 ms, 80 log10 of the ratio of
    // the two envelopes once both release (here 10 ms after the hit).
    struct Row
    {
        float attackMs, widthMs;
    };
    constexpr Row rows[] = { { 1.0f, 0.81f }, { 1.5f, 2.99f }, { 1.0f, 0.51f } };
    constexpr double ringFrom = 0.01;
    const auto envelopeAtRing = [] (double attackMs, double widthMs)
    {
        return measure::pulseFollower ((int) (widthMs * 0.001 * sampleRate), softHeight, measure::followerPole (attackMs, sampleRate),
                                       measure::followerPole (150.0, sampleRate), (int) (ringFrom * sampleRate), true)
            .back();
    };
    const auto shaped = [] (float attackMs, float widthMs) {
        return [=] (HatBParams& p) {
            setParameter (*p.pulse_attack, attackMs);
            setParameter (*p.pulse_width, widthMs);
            setParameter (*p.decay, 150.0f);
        };
    };
    const auto reference = hatBHit (shaped (0.1f, 0.81f), 0.5);
    for (auto [attackMs, widthMs] : rows)
    {
        const auto x = hatBHit (shaped (attackMs, widthMs), 0.5);
        const auto expected = 80.0 * std::log10 (envelopeAtRing (attackMs, widthMs) / envelopeAtRing (0.1, 0.81));
        const auto ring = [] (const std::vector<float>& v) { return measure::slice (v, sampleRate, ringFrom, 0.5); };
        EXPECT_NEAR (measure::bandGainDb (ring (reference), ring (x), sampleRate, 1000.0, 16000.0), expected, 0.3) << attackMs << " " << widthMs;
    }
}

TEST (HatBSound, HitIsTheChainItsDefinitionSpellsOut)
{
    // The metal at its pitch and depth, the resonator at its brightness, scale and feedback, the
    // rectifier, the envelope's fourth power, the low cut, the soft clipper and the 550 Hz
    // high-pass, each from its own formula (the resonator from its circuit): a full-height hit,
    // clipped hard at its start, follows that chain sample for sample, its difference from it more
    // than 40 dB down.
    const HatBSetting rows[] = {
        {},
        { .brightness = 12000.0, .scale = 0.2, .feedback = 30000.0, .pitch = 0.0, .depth = 1.0, .lowCut = 1000.0 },
        { .brightness = 2000.0, .scale = 4.0, .pitch = 1.0, .depth = 0.0, .metalHz = { 100.0, 4000.0, 650.0, 650.0 }, .decayMs = 150.0, .lowCut = 8000.0 },
        { .brightness = 25000.0, .scale = 10.0, .feedback = 100000.0, .pitch = 0.3, .depth = 0.2, .decayMs = 10.0, .lowCut = 15000.0, .widthMs = 2.99, .attackMs = 0.1 },
    };
    for (const auto& setting : rows)
    {
        auto hat = std::make_unique<HatBForSound>();
        setting.applyTo (hat->params);
        hat->rig.prepare (sampleRate, 480);
        hat->rig.press();
        const auto x = hat->rig.renderBlocks (50, 480, false);
        EXPECT_LT (measure::strayDb (hatBByDefinition (setting, (int) x.size()), x), -40.0) << setting.brightness << " " << setting.pitch;
    }
}
} // namespace hat_b_sound_test

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include <juce_core/juce_core.h>

#include "testing/set_parameter.h"
#include "dsp/voices/hat_b.h"
#include "testing/test_signals.h"
#include "testing/test_voice.h"
#include "testing/voice_under_test.h"
#include "tests/dsp/voices/hat_sound_model.h"
#include "tests/support/sound_measures.h"

/** What the open hat sounds like, held to the numbers its definition gives: its decay, its
    fourth-order low-pass, its fade-in, and its level against the closed metal hat's. Soft hits keep
    the clipper far below its knee, so past the envelope the voice is linear. */
namespace hat_open_sound_test
{
using namespace vamba;
namespace measure = test::measure;
namespace hat_model = test::hat_model;
using test::setParameter;

using OpenParams = dsp::HatBParams<dsp::HatMode::Open>;
using ClosedParams = dsp::HatBParams<dsp::HatMode::Closed>;
using OpenForSound = test::VoiceUnderTest<dsp::HatVoiceB<dsp::HatMode::Open>, OpenParams>;
using ClosedForSound = test::VoiceUnderTest<dsp::HatVoiceB<dsp::HatMode::Closed>, ClosedParams>;

using vamba::test::sampleRate;

/** A velocity-1 hit with the lowest trigger level 0.1: sqrt 0.1 + (1/127)^2 (1 - sqrt 0.1). */
const double openSoftHeight = std::sqrt (0.1) + (1.0 / 127.0) * (1.0 / 127.0) * (1.0 - std::sqrt (0.1));

/** One soft hit of a fresh hat of either kind at 48 kHz, dry, `seconds` long: a velocity of 1 (or
    `velocity`) with the lowest trigger level 0.1. */
template <typename Setup, typename Params>
std::vector<float> softHatHit (Voice index, const std::function<void (Params&)>& settings, double seconds, int velocity = 1)
{
    auto hat = std::make_unique<Setup> (index);
    settings (hat->params);
    hat->rig.prepare (sampleRate, 480);
    hat->voice.velocityParams = { dsp::Velocity_Mode::On, 0.1f, 1.0f };
    hat->rig.press (velocity);
    return hat->rig.renderBlocks ((int) (seconds * sampleRate / 480.0), 480, false);
}

std::vector<float> openHit (const std::function<void (OpenParams&)>& settings, double seconds, int velocity = 1)
{
    return softHatHit<OpenForSound, OpenParams> (Voice::High_Hat_Open, settings, seconds, velocity);
}

/** The open hat's knobs as plain values. */
struct OpenSetting
{
    double brightness = 7500.0, scale = 0.6, feedback = 75000.0, pitch = 0.5, metalShare = 0.4, noiseShare = 0.0;
    std::array<double, 4> metalHz { 1150.0, 820.0, 317.0, 465.0 };
    double decayMs = 850.0, lowCut = 5000.0, balanceCutoff = 12000.0, attack = 0.1, widthMs = 0.81, attackMs = 0.700001;

    void applyTo (OpenParams& p) const
    {
        setParameter (*p.brightness, (float) brightness);
        setParameter (*p.res_rmult, (float) scale);
        setParameter (*p.res_rfb, (float) feedback);
        setParameter (*p.pitch, (float) pitch);
        setParameter (*p.fm_depth, (float) metalShare);
        setParameter (*p.bal_extra_noise, (float) noiseShare);
        for (size_t i = 0; i < 4; ++i)
            setParameter (*p.metal_osc[i], (float) metalHz[i]);
        setParameter (*p.decay, (float) decayMs);
        setParameter (*p.lo_cut, (float) lowCut);
        setParameter (*p.bal_cutoff, (float) balanceCutoff);
        setParameter (*p.attack, (float) attack);
        setParameter (*p.pulse_width, (float) widthMs);
        setParameter (*p.pulse_attack, (float) attackMs);
    }
};

/** The open hat's noise: from seed 0x123456 the framework's generator draws u1, u2 per sample,
    sqrt (-2 ln (1 - u1)) sin (2 pi u2) / sqrt 2. */
std::vector<double> openNoise (int length)
{
    juce::Random random { 0x123456 };
    std::vector<double> noise ((size_t) length);
    for (auto& v : noise)
    {
        const auto u1 = (double) random.nextFloat(), u2 = (double) random.nextFloat();
        v = std::sqrt (-2.0 * std::log (1.0 - u1)) * std::sin (2.0 * std::numbers::pi * u2) / std::numbers::sqrt2;
    }
    return noise;
}

/** One second-order section of the low-pass, bilinear with K = wc / tan (wc / 2fs), in place:
    y = b0 x + z1, z1 = b1 x - a1 y + z2, z2 = b2 x - a2 y. */
void butterworthSection (std::vector<double>& x, double cutoff, double q)
{
    const auto wc = 2.0 * std::numbers::pi * cutoff, K = wc / std::tan (wc / (2.0 * sampleRate));
    const auto r = K * K / (wc * wc), qq = K / (wc * q), a0 = r + qq + 1.0;
    const auto b0 = 1.0 / a0, b1 = 2.0 / a0, b2 = 1.0 / a0, a1 = 2.0 * (1.0 - r) / a0, a2 = (r - qq + 1.0) / a0;
    double z1 = 0.0, z2 = 0.0;
    for (auto& v : x)
    {
        const auto y = b0 * v + z1;
        z1 = b1 * v - a1 * y + z2;
        z2 = b2 * v - a2 * y;
        v = y;
    }
}

/** A full-height hit as the definition spells it: the metal and the noise by their shares, the
    resonator, full-wave rectified, times the envelope's sixth power and the fade-in, high-passed at
    the low cut, low-passed by the fourth-order Butterworth, times 0.65, soft clipped, high-passed
    at 550 Hz. */
std::vector<double> openByDefinition (const OpenSetting& s, int length)
{
    auto source = hat_model::metal (s.metalHz, s.pitch, s.metalShare, sampleRate, length);
    const auto noise = openNoise (length);
    for (size_t n = 0; n < source.size(); ++n)
        source[n] = source[n] * std::sqrt (1.0 - s.noiseShare) + noise[n] * std::sqrt (s.noiseShare);

    auto x = hat_model::resonate (source, s.brightness, s.scale, s.feedback, sampleRate);
    const auto e = hat_model::envelope ((int) (s.widthMs * 0.001 * sampleRate), 1.0f, (float) s.attackMs, (float) s.decayMs, sampleRate, length);
    const auto fade = (int) (measure::centredRangeValue (1.0, 100.0, 25.0, s.attack) * 0.001 * sampleRate);
    for (size_t n = 0; n < x.size(); ++n)
        x[n] = std::abs (x[n]) * std::pow (e[n], 6.0) * std::min (1.0, (double) (n + 1) / fade);
    hat_model::highPass (x, s.lowCut, sampleRate);
    const auto cutoff = std::min (s.balanceCutoff, 0.49 * sampleRate);
    butterworthSection (x, cutoff, 1.306563);
    butterworthSection (x, cutoff, 0.5411961);
    for (auto& v : x)
        v *= 0.65;
    hat_model::softClip (x);
    hat_model::highPass (x, 550.0, sampleRate);
    return x;
}

/** The fourth-order Butterworth: two bilinear sections pre-warped at the cutoff, Q 1.306563 and 0.5411961. */
double butterworth4 (double hz, double cutoff)
{
    return measure::lowPassGain (hz, cutoff, 1.306563, sampleRate) * measure::lowPassGain (hz, cutoff, 0.5411961, sampleRate);
}

TEST (HatOpenSound, DecayFallsAtTheSixthPowerOfItsRelease)
{
    // The envelope releases as e^(-t / tau) and the open hat follows its sixth power: 40 dB in
    // 40 ln 10 / 120 tau = 0.76753 tau. Velocity 66 lifts the hit to a height of about 0.5, so its
    // tail stays above the level at which the voice falls silent, and the clipper still far below its knee.
    struct Row
    {
        float decayMs;
        double seconds;
    };
    constexpr Row rows[] = { { 200.0f, 0.153506 }, { 850.0f, 0.652400 }, { 1400.0f, 1.074541 } };
    for (auto [decayMs, seconds] : rows)
    {
        const auto x = openHit ([=, decayMs = decayMs] (OpenParams& p) { setParameter (*p.decay, decayMs); }, 3.0, 66);
        EXPECT_NEAR (measure::decayBetween (x, sampleRate, 10.0, 50.0), seconds, 0.03 * seconds) << decayMs;
    }
}

TEST (HatOpenSound, BalanceCutoffIsAFourthOrderButterworth)
{
    // Against the same hat at the top cutoff the difference is the low-pass's response: -3 dB at
    // the cutoff, 24 dB an octave beyond.
    struct Row
    {
        float cutoff;
        double hz;
    };
    constexpr Row rows[] = { { 4000.0f, 2000.0 }, { 4000.0f, 4000.0 }, { 4000.0f, 8000.0 }, { 12000.0f, 12000.0 } };
    const auto cut = [] (float cutoff) {
        return [=] (OpenParams& p) {
            setParameter (*p.bal_cutoff, cutoff);
            setParameter (*p.lo_cut, 1000.0f);
            setParameter (*p.decay, 200.0f);
        };
    };
    const auto open = openHit (cut (20000.0f), 1.0);
    for (auto [cutoff, hz] : rows)
    {
        const auto filtered = openHit (cut (cutoff), 1.0);
        const auto expected = measure::toDb (butterworth4 (hz, cutoff) / butterworth4 (hz, 20000.0));
        EXPECT_NEAR (measure::bandGainDb (open, filtered, sampleRate, 0.98 * hz, 1.02 * hz), expected, 0.4) << cutoff << " " << hz;
    }
}

TEST (HatOpenSound, AttackFadesEachHitIn)
{
    // The attack knob sets 1 to 100 ms (centre 25 ms); the fade rises by 1 / L a sample from the
    // hit's block start, L = trunc (ms x 0.001 x fs). Against the same hat with the shortest fade
    // (1 ms) the sound is scaled by the ramp.
    const auto faded = [] (float attack) { return [=] (OpenParams& p) { setParameter (*p.attack, attack); }; };
    const auto quick = openHit (faded (0.0f), 0.2);
    for (const auto attack : { 0.5, 0.75, 1.0 })
    {
        const auto ms = measure::centredRangeValue (1.0, 100.0, 25.0, attack);
        const auto length = (int) (ms * 0.001 * sampleRate);
        const auto x = openHit (faded ((float) attack), 0.2);
        for (const auto share : { 0.25, 0.5, 0.75 })
        {
            const auto centre = (int) (share * length);
            double cross = 0.0, power = 0.0;
            for (int n = centre - 24; n <= centre + 24; ++n)
            {
                cross += (double) x[(size_t) n] * quick[(size_t) n];
                power += (double) quick[(size_t) n] * quick[(size_t) n];
            }
            EXPECT_NEAR (cross / power, (double) (centre + 1) / length, 0.02) << attack << " " << share;
        }
    }
}

TEST (HatOpenSound, SitsAt0_65OfTheClosedHatOnTheSameMetal)
{
    // On the same metal and resonator (balance 0: the metal alone) the two hats differ in their
    // envelopes (sixth power against fourth), the open hat's low-pass (flat below 8 kHz at its top
    // cutoff) and its gain of 0.65 into the clipper. Over a stretch of the ring the energy ratio is
    // 0.65^2 sum e_open^12 / sum e_closed^8.
    constexpr float closedDecay = 150.0f, openDecay = 200.0f, attackMs = 1.0f, widthMs = 0.8f;
    constexpr double from = 0.02, to = 0.2;
    const auto closed = softHatHit<ClosedForSound, ClosedParams> (Voice::High_Hat_Closed_B, [=] (ClosedParams& p) {
        setParameter (*p.decay, closedDecay);
        setParameter (*p.brightness, 6000.0f);
        setParameter (*p.lo_cut, 2000.0f);
        setParameter (*p.fm_depth, 0.5f);
        setParameter (*p.pulse_attack, attackMs);
        setParameter (*p.pulse_width, widthMs);
    }, to);
    const auto open = openHit ([=] (OpenParams& p) {
        setParameter (*p.decay, openDecay);
        setParameter (*p.brightness, 6000.0f);
        setParameter (*p.lo_cut, 2000.0f);
        setParameter (*p.fm_depth, 0.5f);
        setParameter (*p.pulse_attack, attackMs);
        setParameter (*p.pulse_width, widthMs);
        setParameter (*p.bal_extra_noise, 0.0f);
        setParameter (*p.bal_cutoff, 20000.0f);
        setParameter (*p.attack, 0.0f);
    }, to);

    const auto envelopeEnergy = [&] (double decayMs, double power)
    {
        const auto e = measure::pulseFollower ((int) (widthMs * 0.001 * sampleRate), openSoftHeight, measure::followerPole (attackMs, sampleRate),
                                               measure::followerPole (decayMs, sampleRate), (int) (to * sampleRate), true);
        double sum = 0.0;
        for (auto n = (size_t) (from * sampleRate); n < e.size(); ++n)
            sum += std::pow (e[n], 2.0 * power);
        return sum;
    };
    const auto expected = 10.0 * std::log10 (0.65 * 0.65 * envelopeEnergy (openDecay, 6.0) / envelopeEnergy (closedDecay, 4.0));
    const auto stretch = [&] (const std::vector<float>& x) { return measure::slice (x, sampleRate, from, to); };
    EXPECT_NEAR (measure::bandGainDb (stretch (closed), stretch (open), sampleRate, 2000.0, 8000.0), expected, 0.4);
}

TEST (HatOpenSound, HitIsTheChainItsDefinitionSpellsOut)
{
    // The metal at its pitch and depth and the noise by their shares, the resonator, the rectifier,
    // the envelope's sixth power, the fade-in, the low cut, the fourth-order low-pass, the gain
    // 0.65, the soft clipper and the 550 Hz high-pass, each from its own formula (the resonator
    // from its circuit): a full-height hit follows that chain sample for sample, its difference
    // from it more than 40 dB down.
    const OpenSetting rows[] = {
        {},
        { .noiseShare = 0.5 },
        { .brightness = 3000.0, .scale = 0.2, .feedback = 30000.0, .pitch = 0.0, .metalShare = 1.0, .decayMs = 200.0, .lowCut = 1000.0, .balanceCutoff = 4000.0, .attack = 1.0 },
        { .brightness = 20000.0, .scale = 5.0, .pitch = 1.0, .metalShare = 0.0, .noiseShare = 1.0, .decayMs = 1400.0, .lowCut = 12000.0, .balanceCutoff = 20000.0, .attack = 0.0, .widthMs = 2.99, .attackMs = 1.5 },
    };
    for (const auto& setting : rows)
    {
        auto hat = std::make_unique<OpenForSound>();
        setting.applyTo (hat->params);
        hat->rig.prepare (sampleRate, 480);
        hat->rig.press();
        const auto x = hat->rig.renderBlocks (100, 480, false);
        EXPECT_LT (measure::strayDb (openByDefinition (setting, (int) x.size()), x), -40.0) << setting.brightness << " " << setting.noiseShare;
    }
}
} // namespace hat_open_sound_test

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "dsp/effects/ring_mod_effect.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** What the ring modulator does to a steady tone, held to its formulas. The carrier c is the
    coupled-form sine at the rate: exactly sin (2 pi rate n / fs) / cos (pi rate / fs). The ring of
    four diodes D (off below 0.36, (u - 0.36)^2 / 0.18 up to 0.45, then u - 0.405) gives, for the
    voice s,

        r = D (c + s/2) + D (-c - s/2) - D (c - s/2) - D (-c + s/2),   wet = 1.5 r - 0.5 r^3,

    odd in s and in c, so a tone at f and a carrier at fr make partials at f +- fr, f +- 3 fr, ...,
    each pair at half the curve's coefficient of sin (theta) sin (n phi), and none at f itself.
    The wet path is then delayed (delay knob: 1 ms in the middle of 0.1 to 10 ms) and high-passed
    (Butterworth at the low cut: 1 kHz in the middle of 100 Hz to 10 kHz); the knob x mixes it in at
    sin (x pi / 4) over the dry voice at cos (x pi / 4). */
namespace ring_mod_sound_test
{
using namespace vamba;
namespace measure = test::measure;

using vamba::test::sampleRate;

struct RingModRig
{
    RingModRig (float ringmod, float rateHz, float lowCutKnob, float delayKnob)
    {
        test::setParameter (*params->ringmod, ringmod);
        test::setParameter (*params->rate, rateHz);
        params->lowcut->setValueNotifyingHost (lowCutKnob);
        params->delay->setValueNotifyingHost (delayKnob);
        effect.prepareToPlay (sampleRate, 256);
        effect.updateParametersInactive(); // at the knobs without a glide
    }

    test::Signal process (test::Signal input) { return runner.process (effect, std::move (input), 256); }

    std::unique_ptr<dsp::RingModParams> params = std::make_unique<dsp::RingModParams> (chowdsp::StringLiteral { "snd_ring_mod_" }, chowdsp::StringLiteral { "snd" }, 100.0f, 1.0f, 1000.0f);
    dsp::RingModEffect effect { *params };
    test::EffectBlockRunner runner;
};

double ringDiode (double u)
{
    if (u < 0.36)
        return 0.0;
    if (u < 0.45)
        return (u - 0.36) * (u - 0.36) / 0.18;
    return u - 0.45 + 0.045;
}

/** The wet path's curve of the voice s and the carrier c. */
double ringCurve (double s, double c)
{
    const auto p = c + 0.5 * s, q = c - 0.5 * s;
    const auto r = ringDiode (p) + ringDiode (-p) - ringDiode (q) - ringDiode (-q);
    return 1.5 * r - 0.5 * r * r * r;
}

struct RingTone
{
    float ringmod, rateHz, lowCutKnob;
    double toneHz, amplitude;
};

constexpr RingTone ringTones[] = {
    { 1.0f, 100.0f, 0.0f, 2030.0, 0.5 },   // the diodes switched hard by the carrier
    { 1.0f, 150.0f, 0.0f, 2030.0, 0.2 },   // the fastest carrier, a quiet tone
    { 1.0f, 30.0f, 0.0f, 3010.0, 1.0 },    // a loud tone: past the diodes' knee on its own
    { 0.5f, 100.0f, 0.0f, 2030.0, 0.5 },   // wet sin (pi/8), dry cos (pi/8)
    { 1.0f, 100.0f, 0.5f, 1030.0, 0.5 },   // the low cut at 1 kHz, among the sidebands
    { 1.0f, 60.0f, 0.25f, 410.0, 0.7 },
};

TEST (RingModTimbre, SidebandsAndDryToneFollowTheDiodeRingAndTheMix)
{
    // Tones that are no whole multiple of the rate, so that no higher product m f +- n fr lands
    // on a measured sideband.
    for (auto [ringmod, rateHz, lowCutKnob, toneHz, amplitude] : ringTones)
    {
        RingModRig ring { ringmod, rateHz, lowCutKnob, 0.5f };
        const auto output = ring.process (test::sine ((int) (1.2 * sampleRate), toneHz, sampleRate, (float) amplitude));
        const auto steady = measure::slice (output, sampleRate, 0.2, 1.2);

        const auto carrier = 1.0 / std::cos (std::numbers::pi * rateHz / sampleRate);
        const auto lowCutHz = measure::centredRangeValue (100.0, 10000.0, 1000.0, lowCutKnob);
        const auto wet = std::sin (ringmod * std::numbers::pi / 4.0), dry = std::cos (ringmod * std::numbers::pi / 4.0);

        EXPECT_NEAR (measure::toneAmplitude (steady, sampleRate, toneHz), dry * amplitude, 0.003 * amplitude)
            << "dry tone, ring mod " << ringmod << " rate " << rateHz << " tone " << toneHz << " amplitude " << amplitude;

        for (int order : { 1, 3 })
        {
            const auto pair = 0.5 * wet * measure::sineProduct (ringCurve, amplitude, carrier, 1, order);
            for (double sideHz : { toneHz - order * rateHz, toneHz + order * rateHz })
            {
                const auto expected = pair * measure::highPassGain (sideHz, lowCutHz, std::sqrt (0.5), sampleRate);
                EXPECT_NEAR (measure::toneAmplitude (steady, sampleRate, sideHz), expected, 0.003 * expected + 0.00002 * amplitude)
                    << "sideband at " << sideHz << " Hz, ring mod " << ringmod << " rate " << rateHz << " tone " << toneHz << " amplitude " << amplitude;
            }
        }
    }
}

struct RingDelay
{
    float delayKnob;
};

constexpr RingDelay ringDelays[] = { { 0.5f }, { 0.25f }, { 0.8f }, { 1.0f } };

TEST (RingModTimbre, WetPathRepeatsTheVoiceAfterTheDelay)
{
    // A 1 Hz carrier stays above 0.81 from 0.15 s to 0.35 s; with the voice below 0.2 the diodes
    // there conduct on one side only and the ring passes s unchanged. The output, dry voice plus
    // the delayed wet one, then correlates with itself at the delay.
    for (auto [delayKnob] : ringDelays)
    {
        RingModRig ring { 1.0f, 1.0f, 0.0f, delayKnob };
        const auto output = ring.process (test::noise ((std::size_t) (0.4 * sampleRate), 0.2f));
        const auto expected = measure::centredRangeValue (0.1, 10.0, 1.0, delayKnob) * 0.001 * sampleRate;
        EXPECT_NEAR (measure::autocorrelationPeakLag (measure::slice (output, sampleRate, 0.16, 0.35), 2.0, 600.0), expected, 0.3)
            << "delay knob " << delayKnob;
    }
}
} // namespace ring_mod_sound_test

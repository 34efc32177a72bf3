#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dsp/effects/tilt_eq_effect.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "testing/filter_response.h"
#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** How the tilt leans a voice's spectrum, held to its formulas. The knob t and the range G give the
    low gain L = -t G dB and the high gain H = +t G dB; the first-order shelf between them is, at
    the warped ratio w = tan (pi f / fs) / tan (pi fp / fs) to its pivot fp,

        |H(f)|^2 = (L^2 + L H w^2) / (1 + (L / H) w^2),

    L at 0 Hz, H at Nyquist and sqrt (L H) = 0 dB at the pivot. The pivot's control puts 1 kHz in
    the middle of 100 Hz to 10 kHz. */
namespace tilt_eq_sound_test
{
using namespace vamba;
namespace measure = test::measure;

using vamba::test::sampleRate;

struct TiltRig
{
    TiltRig (float tilt, float rangeDb, float pivotKnob)
    {
        test::setParameter (*params->tilt, tilt);
        test::setParameter (*params->gain, rangeDb);
        params->tone->setValueNotifyingHost (pivotKnob);
        effect.prepareToPlay (sampleRate, 256);
        effect.updateParametersInactive(); // at the knobs without a glide
    }

    double gainDb (double hz) { return test::effect_gain_db (effect, hz, sampleRate); }

    std::unique_ptr<dsp::TiltEQParams> params = std::make_unique<dsp::TiltEQParams> (chowdsp::StringLiteral { "snd_tilt_" }, chowdsp::StringLiteral { "snd" }, 1000.0f, 0.0f);
    dsp::TiltEQEffect effect { *params };
};

/** The pivot control from 100 Hz to 10 kHz with 1 kHz in its middle, at knob x. */
double tiltPivotHz (double x)
{
    const auto skew = std::log (0.5) / std::log (900.0 / 9900.0);
    return 100.0 + 9900.0 * std::pow (x, 1.0 / skew);
}

double tiltShelfDb (double tilt, double rangeDb, double pivotHz, double hz)
{
    const auto low = measure::fromDb (-tilt * rangeDb), high = measure::fromDb (tilt * rangeDb);
    const auto w2 = std::pow (test::warped_ratio (hz, pivotHz, sampleRate), 2.0);
    return 10.0 * std::log10 ((low * low + low * high * w2) / (1.0 + low / high * w2));
}

struct TiltPoint
{
    float tilt, rangeDb, pivotKnob;
    double hz;
};

constexpr TiltPoint tiltPoints[] = {
    { 1.0f, 6.0f, 0.5f, 30.0 },      // -6 dB at the bottom
    { 1.0f, 6.0f, 0.5f, 300.0 },
    { 1.0f, 6.0f, 0.5f, 3000.0 },
    { 1.0f, 6.0f, 0.5f, 20000.0 },   // near +6 dB at the top
    { -0.5f, 16.0f, 0.5f, 30.0 },    // +8 dB at the bottom
    { -0.5f, 16.0f, 0.5f, 10000.0 },
    { 0.75f, 12.0f, 0.25f, 50.0 },   // a low pivot
    { 0.75f, 12.0f, 0.25f, 1000.0 },
    { -1.0f, 10.0f, 0.9f, 2000.0 },  // a high pivot
    { -1.0f, 10.0f, 0.9f, 18000.0 },
};

TEST (TiltEQTimbre, LeansTheSpectrumByTheTiltTimesTheRange)
{
    for (auto [tilt, rangeDb, pivotKnob, hz] : tiltPoints)
    {
        TiltRig rig { tilt, rangeDb, pivotKnob };
        const auto expected = tiltShelfDb (tilt, rangeDb, tiltPivotHz (pivotKnob), hz);
        EXPECT_NEAR (rig.gainDb (hz), expected, 0.05) << "tilt " << tilt << " range " << rangeDb << " pivot knob " << pivotKnob << " at " << hz;
    }
}

TEST (TiltEQTimbre, PivotIsWhereTheToneCrossesUnityGain)
{
    for (float pivotKnob : { 0.25f, 0.5f, 0.75f })
        for (float tilt : { 1.0f, -0.5f })
        {
            TiltRig rig { tilt, 12.0f, pivotKnob };
            const auto expected = tiltPivotHz (pivotKnob);
            EXPECT_NEAR (measure::crossingFrequency ([&rig] (double hz) { return rig.gainDb (hz); }, 50.0, 15000.0, 0.0), expected, 0.01 * expected)
                << "pivot knob " << pivotKnob << " tilt " << tilt;
        }
}
} // namespace tilt_eq_sound_test

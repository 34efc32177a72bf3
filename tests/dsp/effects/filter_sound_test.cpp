#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "dsp/effects/filter_effect.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "testing/filter_response.h"
#include "testing/test_signals.h"
#include "tests/support/sound_measures.h"

/** Where the voice and master filters cut, held to their formulas: each stage is a fourth-order
    Butterworth pair at resonance 0.5 (-3 dB at its corner, 24 dB per octave beyond it, the
    bilinear map warping frequency as tan (pi f / fs)); the resonance knob r gives q = 0.5 + 2 r^(1/s)
    with the skew s that puts 1/sqrt2 in the middle, and the gain at the corner is q (the first
    section's Q q x 1.306563 x sqrt2 times the second's 0.5411961). A cut-off knob at x sits at
    20 + 19980 x^(1/s), its skew putting 4 kHz (voice) or 1 kHz (master) in the middle. */
namespace filter_sound_test
{
using namespace vamba;
namespace measure = test::measure;

using vamba::test::sampleRate;

enum class FilterStage
{
    hiCut,
    loCut
};

struct FilterRig
{
    explicit FilterRig (bool isMaster)
        : params (std::make_unique<dsp::FilterParams> (chowdsp::StringLiteral { "snd_filter_" }, chowdsp::StringLiteral { "snd" }, isMaster))
    {
    }

    /** One stage in at `knob` (0..1 of its cut-off control), the other at its end stop. */
    void setKnob (FilterStage stage, float knob, float resonance = 0.5f)
    {
        auto& used = stage == FilterStage::hiCut ? *params->lpf_freq_hz : *params->hpf_freq_hz;
        auto& open = stage == FilterStage::hiCut ? *params->hpf_freq_hz : *params->lpf_freq_hz;
        used.setValueNotifyingHost (knob);
        test::setParameter (open, stage == FilterStage::hiCut ? dsp::FilterParams::minFreqHz : dsp::FilterParams::maxFreqHz);
        test::setParameter (*params->resonance, resonance);
        effect.prepareToPlay (sampleRate, 256);
        effect.updateParametersInactive(); // at the knobs without a glide
    }

    void setCutoff (FilterStage stage, float hz, float resonance = 0.5f)
    {
        auto& used = stage == FilterStage::hiCut ? *params->lpf_freq_hz : *params->hpf_freq_hz;
        setKnob (stage, used.convertTo0to1 (hz), resonance);
    }

    double gainDb (double hz) { return test::effect_gain_db (effect, hz, sampleRate); }

    /** The frequency at which the stage's response crosses -3.0103 dB. */
    double corner() { return measure::crossingFrequency ([this] (double hz) { return gainDb (hz); }, 20.0, 20000.0, -10.0 * std::log10 (2.0)); }

    std::unique_ptr<dsp::FilterParams> params;
    dsp::FilterEffect effect { *params };
};

/** A skewed control from `start` to `end` with `centre` at its middle, at knob x. */
double centredKnobValue (double start, double end, double centre, double x)
{
    const auto skew = std::log (0.5) / std::log ((centre - start) / (end - start));
    return start + (end - start) * std::pow (x, 1.0 / skew);
}

struct FilterCorner
{
    bool isMaster;
    FilterStage stage;
    float knob;
};

constexpr FilterCorner filterCorners[] = {
    { false, FilterStage::hiCut, 0.5f },  // 4 kHz, the voice filter's middle
    { false, FilterStage::loCut, 0.5f },
    { false, FilterStage::hiCut, 0.2f },  // 492 Hz
    { false, FilterStage::loCut, 0.8f },  // 11.9 kHz
    { true, FilterStage::hiCut, 0.5f },   // 1 kHz, the master filter's middle
    { true, FilterStage::loCut, 0.25f },  // 68 Hz
};

TEST (FilterTimbre, CornerSitsWhereTheKnobsSkewedRangePutsIt)
{
    for (auto [isMaster, stage, knob] : filterCorners)
    {
        FilterRig filter { isMaster };
        filter.setKnob (stage, knob);
        const auto expected = centredKnobValue (20.0, 20000.0, isMaster ? 1000.0 : 4000.0, knob);
        EXPECT_NEAR (filter.corner(), expected, 0.01 * expected)
            << (isMaster ? "master " : "voice ") << (stage == FilterStage::hiCut ? "hi-cut" : "lo-cut") << " at " << knob;
    }
}

struct FilterSlope
{
    FilterStage stage;
    float cornerHz;
    double hz;
};

constexpr FilterSlope filterSlopes[] = {
    { FilterStage::hiCut, 1000.0f, 2000.0f }, // an octave past the corner: -24 dB
    { FilterStage::hiCut, 1000.0f, 4000.0f },
    { FilterStage::hiCut, 1000.0f, 500.0f },  // an octave inside: -0.017 dB
    { FilterStage::loCut, 1000.0f, 500.0f },
    { FilterStage::loCut, 1000.0f, 250.0f },
    { FilterStage::loCut, 200.0f, 100.0f },
};

TEST (FilterTimbre, FallsTwentyFourDecibelsAnOctavePastTheCorner)
{
    // Fourth-order Butterworth: |H|^2 = 1 / (1 + w^8), w the warped ratio (its inverse for the lo-cut).
    for (auto [stage, cornerHz, hz] : filterSlopes)
    {
        FilterRig filter { false };
        filter.setCutoff (stage, cornerHz);
        const auto ratio = test::warped_ratio (hz, cornerHz, sampleRate);
        const auto w = stage == FilterStage::hiCut ? ratio : 1.0 / ratio;
        const auto expected = -10.0 * std::log10 (1.0 + std::pow (w, 8.0));
        EXPECT_NEAR (filter.gainDb (hz), expected, 0.05 + 0.01 * std::abs (expected)) << cornerHz << " Hz stage at " << hz << " Hz";
    }
}

TEST (FilterTimbre, GainAtTheCornerIsTheResonancesQ)
{
    for (float resonance : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        for (auto stage : { FilterStage::hiCut, FilterStage::loCut })
        {
            FilterRig filter { false };
            filter.setCutoff (stage, 1000.0f, resonance);
            const auto q = centredKnobValue (0.5, 2.5, std::sqrt (0.5), resonance);
            EXPECT_NEAR (filter.gainDb (1000.0), measure::toDb (q), 0.05) << "resonance " << resonance;
        }
}
} // namespace filter_sound_test

/*
 * Tests a voice filter effect with a hi-cut stage and a lo-cut stage, each fed through
 * EffectBlockRunner in blocks of 256. Each test builds its own FilterParams and binds an effect to
 * them, calls prepareToPlay, then either settles the knobs with updateParametersInactive (an
 * instant jump) or sets them with setParameter (a glide). The checks cover the scratch size, an
 * exact pass-through at the end stops, how the two stages combine, the corner gain set by
 * resonance, the Butterworth shape, fading in and out at the end stops, per-channel state, the
 * reset done while inactive, and bounded output.
 */
#include <gtest/gtest.h>

#include "dsp/effects/filter_effect.h"
#include "dsp/kit/filters/nth_order_filter.h"
#include "testing/effect_block_runner.h"
#include "testing/filter_response.h"
#include "testing/set_parameter.h"
#include "tests/support/sound_measures.h"

#include <cmath>
#include <memory>

namespace filter_effect_test
{
using vamba::dsp::FilterEffect;
using vamba::dsp::FilterParams;
using namespace vamba::test;

constexpr double fs = 48000.0;
// The glide test below depends on this size: a 2400-sample glide finishes inside block 9, since
// (2400 - 1) / 256 = 9.
constexpr int blockSize = 256;

// The effect holds a reference to these params, so the unique_ptr has to outlive it. The last
// argument is the isMaster flag, so false gives the voice filter's ranges.
std::unique_ptr<FilterParams> make_params()
{
    return std::make_unique<FilterParams> (chowdsp::StringLiteral { "kick_a_filter_" }, chowdsp::StringLiteral { "kick a" }, false);
}

/** Sets the knobs, then lets the effect settle there at once, as an idle voice does. */
void settle (FilterEffect& filter, FilterParams& params, float hiCut, float loCut, float resonance)
{
    setParameter (*params.lpf_freq_hz, hiCut);
    setParameter (*params.hpf_freq_hz, loCut);
    setParameter (*params.resonance, resonance);
    // Without this jump the new cutoffs would glide in from where they were, and the response
    // checks would measure a moving filter.
    filter.updateParametersInactive();
}

TEST (FilterEffect, ReportsSixteenScratchBytesPerSample)
{
    auto params = make_params();
    FilterEffect filter { *params };
    // The need scales with maxBlock at 16 bytes per sample, so 480 gives 7680.
    for (int maxBlock : { 4, 256, 480, 512 })
        EXPECT_EQ (filter.prepareToPlay (fs, maxBlock), 16u * (size_t) maxBlock) << maxBlock;
}

TEST (FilterEffect, PassesTheBlockBitForBitWithBothCutoffsAtTheirEndStops)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
        for (float resonance : { 0.0f, 0.5f, 1.0f })
            for (int numChannels : { 1, 2 })
            {
                auto params = make_params();
                FilterEffect filter { *params };
                filter.prepareToPlay (sampleRate, blockSize);
                // Resonance alone never takes a stage off its end stop, so even while it glides
                // the output stays bit-exact.
                setParameter (*params->resonance, resonance); // glides, and still changes nothing

                Channels input;
                for (int ch = 0; ch < numChannels; ++ch)
                    input.push_back (noise (8000, 1.0f, 99u + (std::uint32_t) ch));
                // The runner works in place, so output starts as a copy of the input and is
                // compared with it afterwards.
                auto output = input;
                EffectBlockRunner runner;
                runner.process (filter, output, blockSize);

                EXPECT_EQ (output, input) << sampleRate << " Hz, resonance " << resonance << ", " << numChannels << " ch";
            }
}

/** Gain at the cut-off of both stages: the first section's Q times the second's (0.5411961). */
struct ResonanceCase
{
    float resonance;
    // This is the resonance knob's q (0.5 at 0, 1/sqrt2 at 0.5, 2.5 at 1) times 1.306563 x sqrt2.
    // For example, 0.70710677 x 1.847759 gives 1.306563.
    double firstSectionQ;
};

constexpr ResonanceCase resonanceCases[] = {
    { 0.0f, 0.5 * 1.306563 * 1.4142135 },
    { 0.5f, 0.70710677 * 1.306563 * 1.4142135 }, // the flat Butterworth pair
    { 1.0f, 2.5 * 1.306563 * 1.4142135 },
};

TEST (FilterEffect, BothStagesTogetherGiveTheHiCutThenTheLoCut)
{
    struct Setting
    {
        float hiCut, loCut, resonance;
    };
    // The last setting puts the two cutoffs only 100 Hz apart, where the stages overlap most.
    constexpr Setting settings[] = { { 3000.0f, 80.0f, 0.5f }, { 12000.0f, 40.0f, 0.2f }, { 500.0f, 400.0f, 0.9f } };
    for (auto [hiCut, loCut, resonance] : settings)
    {
        auto bothParams = make_params(), hiParams = make_params(), loParams = make_params();
        FilterEffect both { *bothParams }, hiOnly { *hiParams }, loOnly { *loParams };
        for (auto* filter : { &both, &hiOnly, &loOnly })
            filter->prepareToPlay (fs, blockSize);
        settle (both, *bothParams, hiCut, loCut, resonance);
        settle (hiOnly, *hiParams, hiCut, FilterParams::minFreqHz, resonance);
        settle (loOnly, *loParams, FilterParams::maxFreqHz, loCut, resonance);

        const auto input = noise (2000, 0.8f);
        EffectBlockRunner runner;
        // Hi-cut then lo-cut, one after the other, must equal the combined effect bit for bit, so
        // the combined effect runs the stages in that order with the same per-stage processing.
        const auto expected = runner.process (loOnly, runner.process (hiOnly, input, blockSize), blockSize);
        EXPECT_EQ (runner.process (both, input, blockSize), expected) << hiCut << " Hz, " << loCut << " Hz";
    }
}

TEST (FilterEffect, ResonanceSetsTheGainAtTheCutoffOfEitherStage)
{
    constexpr double cutoff = 1000.0;
    for (auto [resonance, firstQ] : resonanceCases)
    {
        // At resonance 0.5 this is 1.306563 x 0.5411961 = 0.7071, the -3.01 dB Butterworth corner.
        // At resonance 0 it is 0.5, about -6.02 dB.
        const auto expectedDb = to_db (firstQ * 0.5411961);

        auto params = make_params();
        FilterEffect hiCut { *params };
        hiCut.prepareToPlay (fs, blockSize);
        settle (hiCut, *params, (float) cutoff, FilterParams::minFreqHz, resonance);
        EXPECT_NEAR (effect_gain_db (hiCut, cutoff, fs), expectedDb, 0.05) << "hi-cut, resonance " << resonance;

        // This reuses the same params. settle rewrites all three knobs, so the lo-cut sees its own
        // cutoff, with the hi-cut at its top end stop.
        FilterEffect loCut { *params };
        loCut.prepareToPlay (fs, blockSize);
        settle (loCut, *params, FilterParams::maxFreqHz, (float) cutoff, resonance);
        EXPECT_NEAR (effect_gain_db (loCut, cutoff, fs), expectedDb, 0.05) << "lo-cut, resonance " << resonance;
    }
}

TEST (FilterEffect, FlatResonanceIsTheFourthOrderButterworthResponse)
{
    constexpr double cutoff = 2000.0;
    auto params = make_params();
    FilterEffect filter { *params };
    filter.prepareToPlay (fs, blockSize);
    settle (filter, *params, (float) cutoff, FilterParams::minFreqHz, 0.5f);

    for (double frequency : { 250.0, 1000.0, 4000.0, 8000.0 })
    {
        const auto ratio = warped_ratio (frequency, cutoff, fs);
        // The fourth-order magnitude is |H|^2 = 1 / (1 + w^8). At 4000 Hz, an octave above the 2
        // kHz cutoff, this is about -24 dB, a little more once the bilinear warp is counted.
        const auto expectedDb = -10.0 * std::log10 (1.0 + std::pow (ratio, 8.0));
        EXPECT_NEAR (effect_gain_db (filter, frequency, fs), expectedDb, 0.05) << frequency;
    }
}

TEST (FilterEffect, KeepsTheHiCutInJustBelowItsEndStop)
{
    auto params = make_params();
    FilterEffect filter { *params };
    filter.prepareToPlay (fs, blockSize);
    // 19999 Hz is one step below maxFreqHz, and that alone must keep the stage engaged.
    settle (filter, *params, 19999.0f, FilterParams::minFreqHz, 0.5f);

    const auto input = noise (4096);
    EffectBlockRunner runner;
    EXPECT_NE (runner.process (filter, input, blockSize), input);
}

/** The hi-cut leaving its end stop: its first block fades from dry to the gliding filter,
    sample n of N weighted n / N toward the filtered signal: the kit's fourth-order pair driven
    sample by sample along a multiplicative 50 ms glide from 20 kHz. */
TEST (FilterEffect, HiCutFadesInOverTheFirstBlockWhileItGlides)
{
    constexpr float target = 1000.0f;
    auto params = make_params();
    FilterEffect filter { *params };
    filter.prepareToPlay (fs, blockSize);

    const auto input = noise (blockSize);
    // This starts a glide from the 20 kHz end stop toward the target.
    setParameter (*params->lpf_freq_hz, target);
    EffectBlockRunner runner;
    const auto output = runner.process (filter, input, blockSize);

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> glide;
    glide.reset (fs, 0.05);
    glide.setCurrentAndTargetValue (FilterParams::maxFreqHz);
    // The reference takes the parameter's stored value rather than 1000, so it follows whatever
    // the knob conversion produced.
    glide.setTargetValue (params->lpf_freq_hz->getCurrentValue());
    chowdsp::NthOrderFilter<float, 4, chowdsp::StateVariableFilterType::Lowpass> reference;
    reference.prepare (fs);
    // The reference uses the same q that resonance 0.5 gives through the params' own range.
    const auto q = params->q_range.convertFrom0to1 (0.5f);

    // Sample 0 has weight 0, so it must be exactly the dry input.
    EXPECT_EQ (output[0], input[0]);
    for (int n = 0; n < blockSize; ++n)
    {
        // The cutoff steps once before each sample, matching the effect's per-sample glide.
        reference.setCutoffAndQ (glide.getNextValue(), q);
        const auto wet = reference.processSample (0, input[(size_t) n]);
        // Weight n / N: sample 128 is half dry and half filtered, and the last sample is 255/256
        // filtered, so the block never reaches fully wet.
        const auto weight = (float) n / (float) blockSize;
        EXPECT_NEAR (output[(size_t) n], input[(size_t) n] * (1.0f - weight) + wet * weight, 1.0e-5f) << n;
    }
}

TEST (FilterEffect, HiCutStaysInWhileGlidingBackAndFadesOutOnceAtItsEndStop)
{
    auto params = make_params();
    FilterEffect filter { *params };
    filter.prepareToPlay (fs, blockSize);
    settle (filter, *params, 1000.0f, FilterParams::minFreqHz, 0.5f);

    setParameter (*params->lpf_freq_hz, FilterParams::maxFreqHz);
    // 0.05 x 48000 = 2400 samples, and (2400 - 1) / 256 = 9. So blocks 0 to 8 still filter, block
    // 9 fades out, and blocks 10 and 11 must pass the input untouched.
    const auto glideSamples = (int) (0.05 * fs); // 2400: the value lands on 20 kHz in block 9
    const auto lastGlideBlock = (glideSamples - 1) / blockSize;

    EffectBlockRunner runner;
    for (int b = 0; b < lastGlideBlock + 3; ++b)
    {
        // A fresh seed per block means a stale pass-through of an earlier block could not match.
        const auto input = noise (blockSize, 1.0f, 7u + (std::uint32_t) b);
        const auto output = runner.process (filter, input, blockSize);

        if (b < lastGlideBlock)
        {
            EXPECT_NE (output, input) << "block " << b << " still filters";
        }
        else if (b == lastGlideBlock)
        {
            // Fading out: the last sample is nearly dry, the first still fully filtered.
            EXPECT_NE (output[0], input[0]);
            // The last sample of the fade is 255/256 dry, so it only has to be close to the input,
            // not equal to it.
            EXPECT_NEAR (output.back(), input.back(), 0.05f);
        }
        else
        {
            EXPECT_EQ (output, input) << "block " << b << " passes untouched";
        }
    }
}

TEST (FilterEffect, StereoChannelsKeepTheirOwnStateAndMonoUsesChannelZero)
{
    auto params = make_params();
    // Both effects share one params object. Only the channel count differs.
    FilterEffect stereo { *params }, mono { *params };
    for (auto* filter : { &stereo, &mono })
    {
        filter->prepareToPlay (fs, blockSize);
        settle (*filter, *params, 3000.0f, 200.0f, 0.8f);
    }

    const auto left = noise (2048);
    // The right channel is silence. If it shared state with the left, the left's history would
    // leak into it.
    Channels both { left, Signal (left.size(), 0.0f) };
    EffectBlockRunner runner;
    runner.process (stereo, both, blockSize);
    const auto monoOut = runner.process (mono, left, blockSize);

    // The stereo left channel must match the mono run exactly, which shows that mono is processed
    // as channel 0.
    EXPECT_EQ (both[0], monoOut);
    EXPECT_EQ (both[1], Signal (left.size(), 0.0f));
}

TEST (FilterEffect, InactiveUpkeepClearsTheStateAndJumpsToTheKnobs)
{
    auto params = make_params();
    FilterEffect used { *params };
    used.prepareToPlay (fs, blockSize);
    // The glide and the 1000 noise samples leave both cutoffs in motion and the filter state
    // non-zero.
    setParameter (*params->lpf_freq_hz, 800.0f); // starts a glide and fills the state
    EffectBlockRunner runner;
    runner.process (used, noise (1000), blockSize);

    setParameter (*params->lpf_freq_hz, 500.0f);
    setParameter (*params->hpf_freq_hz, 60.0f);
    // If the inactive upkeep cleared the state and jumped to 500 Hz and 60 Hz, the used effect now
    // matches a freshly prepared one.
    used.updateParametersInactive();

    FilterEffect fresh { *params };
    fresh.prepareToPlay (fs, blockSize);

    Signal impulse (1024, 0.0f);
    impulse[0] = 1.0f;
    // The impulse responses must be identical bit for bit, so no leftover state and no leftover
    // glide can remain.
    EXPECT_EQ (runner.process (used, impulse, blockSize), runner.process (fresh, impulse, blockSize));
}

TEST (FilterEffect, StaysFiniteAndBoundedOnAStressSignal)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        auto params = make_params();
        FilterEffect filter { *params };
        filter.prepareToPlay (sampleRate, blockSize);
        // Resonance 1 is the highest q (2.5), the setting most likely to ring.
        setParameter (*params->resonance, 1.0f);

        auto signal = stress_signal (sampleRate);
        EffectBlockRunner runner;
        // The knobs sweep while it runs: both stages in and out, per-sample and block coefficients.
        const float hiCuts[] = { 20000.0f, 300.0f, 12000.0f, 20000.0f };
        // Stretch 0 has both stages at their end stops. Stretch 1 puts the lo-cut above the
        // hi-cut. Stretch 3 sends the hi-cut back to its end stop while the lo-cut stays in.
        const float loCuts[] = { 20.0f, 2000.0f, 20.0f, 80.0f };
        const auto quarter = (int) signal.size() / 4;
        for (int stretch = 0; stretch < 4; ++stretch)
        {
            setParameter (*params->lpf_freq_hz, hiCuts[stretch]);
            setParameter (*params->hpf_freq_hz, loCuts[stretch]);
            // Each quarter is copied into its own single channel and processed in place, so the
            // peak is measured on the output.
            Channels channels { Signal (signal.begin() + stretch * quarter, signal.begin() + (stretch + 1) * quarter) };
            runner.process (filter, channels, blockSize);
            // The limit of 50 allows resonant gain but catches a filter that has blown up.
            EXPECT_LT (measure::peak (channels[0]), 50.0f) << sampleRate << " Hz, stretch " << stretch;
        }
    }
}
} // namespace filter_effect_test

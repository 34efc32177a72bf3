/*
 * Checks the crash parameter set: 29 parameters of its own, followed by the 25-parameter mixer
 * strip, in the host order given by crashRows. The fixture walks the set once into params, which
 * the table and member checks then index. A separate test checks three fixed ranges kept outside
 * the parameters: each one's skew must put its centre at the normalised midpoint. The last test
 * covers how the noise controls read typed text and show values.
 */
#include <gtest/gtest.h>

#include "dsp/params/crash_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace crash_params_test
{
using namespace vamba::test;

// Host order: the five main controls lead, the saturation comes ahead of the cymbal equaliser.
// Several display names differ from their identifiers.
constexpr Row crashRows[] = {
    { 0, "crash_low_cut", "crash frequency", Cls::Freq, 1000.0f, 8000.0f, 3000.0f, 0.55329478f, 4200.0f, "4.2 kHz" },
    { 1, "crash_decay", "crash length", Cls::TimeMs, 300.0f, 3000.0f, 500.0f, 0.26631957f, 870.0f, "0.87 s" },
    { 2, "crash_pitch", "crash pitch", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.65f, "65%" },
    { 3, "crash_noise_q", "crash resonance", Cls::Base, 0.5f, 5.0f, 1.0f, 0.31546488f, 1.0f, "1.00" },
    { 4, "crash_warp", "crash warp", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.33f, "33%" },
    { 5, "crash_pulse_width", "crash pulse width", Cls::TweakTimeMs, 0.5f, 2.0f, linear, 1.0f, 1.8f, "1.8 ms" },
    { 6, "crash_pulse_attack", "crash pulse attack", Cls::TweakTimeMs, 0.4f, 1.5f, 0.5f, 0.28906482f, 0.800001f, ".80 ms" },
    { 7, "crash_noise_scale", "crash noise scale", Cls::Base, 0.1f, 10.0f, 1.0f, 0.28906482f, 1.0f, "1.00" },
    { 8, "crash_resonance", "crash noise comb reso", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.36f, "36%" },
    { 9, "crash_ring_mod_ringmod", "crash ring mod", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 10, "crash_ring_mod_rate", "crash ring mod rate", Cls::TweakFreq, 1.0f, 150.0f, linear, 1.0f, 25.01f, "25 Hz" },
    { 11, "crash_ring_mod_delay", "crash ring mod delay", Cls::TweakTimeMs, 0.1f, 10.0f, 1.0f, 0.28906482f, 0.42001f, ".42 ms" },
    { 12, "crash_ring_mod_lowcut", "crash ring mod low cut", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 1000.01f, "1.00k" },
    { 13, "crash_tilt_tilt", "crash tilt", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.2f, "20%" },
    { 14, "crash_tilt_gain", "crash tilt gain", Cls::TweakGain, 0.0f, 16.0f, linear, 1.0f, 6.0f, "6.0 dB" },
    { 15, "crash_tilt_tone", "crash tilt freq", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 7000.0f, "7.00k" },
    { 16, "crash_sat_saturation", "crash saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.4f, "40%" },
    { 17, "crash_sat_bassboost", "crash saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 18, "crash_sat_bias", "crash saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 0.01f, "1%" },
    { 19, "crash_cymbal_eq_amount", "crash shape", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.1f, "10%" },
    { 20, "crash_cymbal_eq_body", "crash shape body", Cls::TweakGain, -9.0f, 9.0f, linear, 1.0f, -4.0f, "-4.0 dB" },
    { 21, "crash_cymbal_eq_hard", "crash shape hard", Cls::TweakGain, -9.0f, 9.0f, linear, 1.0f, 3.5f, "3.5 dB" },
    { 22, "crash_cymbal_eq_bright", "crash shape bright", Cls::TweakGain, -9.0f, 9.0f, linear, 1.0f, 1.5f, "1.5 dB" },
    { 23, "crash_transients_trans", "crash transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.62f, "62%" },
    { 24, "crash_transients_pump", "crash transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.89f, "89%" },
    { 25, "crash_transients_speed", "crash transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.93f, "93%" },
    { 26, "crash_filter_lpf_freq_hz", "crash filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20000.0f, "20.00k" },
    { 27, "crash_filter_hpf_freq_hz", "crash filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20.0f, "20 Hz" },
    { 28, "crash_filter_resonance", "crash filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 29, "crash_mixer_gain", "crash gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 31, "crash_mixer_bus", "crash bus", Cls::Choice, 0.0f, 16.0f, linear, 1.0f, 0.0f, "main" },
    { 33, "crash_mixer_solo", "crash solo", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 34, "crash_mixer_sends_level_1", "crash reverb level", Cls::Gain, -45.0f, 0.0f, linear, 1.0f, -45.0f, "-45dB" },
    { 53, "crash_mixer_dkCrash", "crash duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

// One crash set is built under a root holder. crash is declared before params, so it exists before
// it is walked.
struct CrashParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    vamba::dsp::CrashParams crash { &root };
    std::vector<juce::RangedAudioParameter*> params = walk (crash);
};

TEST_F (CrashParamsTest, RegistersTwentyNineParametersThenTheMixerStrip)
{
    // 29 + 25 means the strip adds 25 parameters, as it does in the conga and cowbell sets.
    EXPECT_EQ (crash.count(), 29 + 25);
    EXPECT_EQ (params.size(), 54u);
    expect_unique_identifiers (params);

    const auto entries = own_entries (crash);
    EXPECT_EQ (entries.parameter_ids.size(), 29u);
    ASSERT_EQ (entries.groups.size(), 1u);
    EXPECT_EQ (entries.groups[0], &crash.mixer);
    // The strip follows all 29 own entries, so its first parameter, the mixer gain, is at index
    // 29.
    EXPECT_EQ (entries.group_positions[0], 29u);

    // The set itself carries no name. The mixer holds "crash".
    EXPECT_TRUE (crash.getName().empty());
    EXPECT_EQ (crash.mixer.getName(), "crash");
}

TEST_F (CrashParamsTest, ParametersMatchTheTable)
{
    expect_rows (params, crashRows);
}

TEST_F (CrashParamsTest, MembersReferToTheRegisteredParameters)
{
    // Display names can differ from members: low_cut shows as "crash frequency", and resonance as
    // "crash noise comb reso".
    EXPECT_EQ (params[0], crash.low_cut.get());
    EXPECT_EQ (params[3], crash.noise_q.get());
    EXPECT_EQ (params[8], crash.resonance.get());
    EXPECT_EQ (params[19], crash.effects.cymbal_eq.amount.get());
    EXPECT_FALSE (crash.pitch.is_owned());
    EXPECT_FALSE (crash.effects.cymbal_eq.bright.is_owned());
}

TEST_F (CrashParamsTest, FixedRangesPutTheirCentresAtTheMiddle)
{
    // Pairs each range with its expected values, so one loop checks all three ranges.
    struct RangeCase
    {
        const juce::NormalisableRange<float>* range;
        float start, end, centre, statedSkew;
    };
    // For the comb range, (1700 − 300) / 9700 ≈ 0.1443, and log 0.5 / log 0.1443 ≈ 0.358, the
    // stated skew.
    const RangeCase cases[] = {
        { &crash.sweep_cutoff_range, 5000.0f, 20000.0f, 12000.0f, 0.90947485f },
        { &crash.warp_q_range, 0.7071f, 5.0f, 2.0f, 0.5775867f },
        { &crash.comb_freq_range, 300.0f, 10000.0f, 1700.0f, 0.35809463f },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.range->start, c.start);
        EXPECT_EQ (c.range->end, c.end);
        EXPECT_EQ (c.range->interval, 0.0f);
        EXPECT_FALSE (c.range->symmetricSkew);
        EXPECT_FLOAT_EQ (c.range->skew, skew_for_centre (c.start, c.end, c.centre));
        // This tolerance is absolute, 1e-6. All three stated skews lie between 0.35 and 0.91, so
        // the check stays tight.
        EXPECT_NEAR (c.range->skew, c.statedSkew, 1.0e-6f);
        // The centre tolerance scales with the range's end: for the sweep cutoff, 1e-5 × 20000
        // allows 0.2 Hz.
        EXPECT_NEAR (c.range->convertFrom0to1 (0.5f), c.centre, 1.0e-5f * c.end);
    }
}

TEST_F (CrashParamsTest, NoiseControlsReadTypedNumbers)
{
    // Text after the number is ignored, so "2.5 please" still reads as 2.5.
    EXPECT_FLOAT_EQ (value_for_text (*crash.noise_q, "2.5 please"), 2.5f);
    EXPECT_FLOAT_EQ (value_for_text (*crash.noise_scale, "3"), 3.0f);
    // The noise Q shows two decimals at both ends of its range.
    constexpr TextCase cases[] = { { 0.5f, "0.50" }, { 5.0f, "5.00" } };
    expect_texts (*crash.noise_q, cases);
}
} // namespace crash_params_test

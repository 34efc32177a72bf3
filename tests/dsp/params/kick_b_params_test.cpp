/*
 * Checks the kick b voice set's parameters: 34 registered by the set itself, then the 25-parameter
 * mixer strip as one sub-group at entry 34, for 59 in the walk. The fixture builds the set under a
 * root holder and walks it once into host order. The tests check that walk against the row table,
 * the set's own entry list, the decay range's steep skew, and the ohm texts that the two resonator
 * parameters show and read back. Each row holds walk position, id, name, unit class, range start
 * and end, centre (or linear), skew, plain default and default text.
 */
#include <gtest/gtest.h>

#include "dsp/params/kick_b_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace kick_b_params_test
{
using namespace vamba::test;

// Host order within the set (registration order, the strip's parameters at its place).
constexpr Row kickBRows[] = {
    { 0, "kick_b_frequency", "kick b frequency", Cls::Freq, 32.0f, 200.0f, 80.0f, 0.5532948f, 55.001f, "55 Hz" },
    { 1, "kick_b_decay", "kick b length", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.3f, "30%" },
    { 2, "kick_b_pitch_mod", "kick b body", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.7f, "70%" },
    { 3, "kick_b_tone", "kick b click", Cls::Freq, 300.0f, 7000.0f, 800.0f, 0.26708254f, 1900.0f, "1.9 kHz" },
    { 4, "kick_b_trig_amp", "kick b drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.65f, "65%" },
    { 5, "kick_b_pulse_cutoff", "kick b pulse cutoff", Cls::TweakFreq, 20.0f, 20000.0f, 200.0f, 0.14717968f, 500.0f, "500 Hz" },
    { 6, "kick_b_pulse_width", "kick b pulse width", Cls::TweakTimeMs, 0.1f, 10.0f, 1.0f, 0.28906482f, 1.0f, "1.0 ms" },
    { 7, "kick_b_pitch_mod_scale", "kick b pitch mod scale", Cls::Base, 0.0f, 25.0f, linear, 1.0f, 12.5f, "12.50" },
    { 8, "kick_b_pitch_mod_decay", "kick b pitch mod decay", Cls::TweakTimeMs, 1.0f, 100.0f, 10.0f, 0.28906482f, 8.5f, "8.5 ms" },
    { 9, "kick_b_res_rfb", "kick b resonator feedback", Cls::Base, 500000.0f, 1000000.0f, linear, 1.0f, 1000000.0f, "1 MΩ" },
    { 10, "kick_b_res_rg", "kick b resonator res gain", Cls::Base, 53500.0f, 75000.0f, linear, 1.0f, 53800.0f, "53.8 kΩ" },
    { 11, "kick_b_sub_amount", "kick b subharmonics", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.31f, "31%" },
    { 12, "kick_b_sub_depth", "kick b subharmonics depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.6667f, "66%" },
    { 13, "kick_b_sub_inhpf", "kick b subharmonics in hpf", Cls::TweakFreq, 5.0f, 50.0f, 22.5f, 0.73390722f, 30.0f, "30 Hz" },
    { 14, "kick_b_sub_inlpf", "kick b subharmonics in lpf", Cls::TweakFreq, 20.0f, 500.0f, 100.0f, 0.3868528f, 80.0f, "80 Hz" },
    { 15, "kick_b_sub_outlpf", "kick b subharmonics out lpf", Cls::TweakFreq, 20.0f, 500.0f, 100.0f, 0.3868528f, 90.0f, "90 Hz" },
    { 16, "kick_b_sub_attack", "kick b subharmonics attack", Cls::TweakTimeMs, 0.01f, 5.0f, 1.0f, 0.42853358f, 0.25f, ".25 ms" },
    { 17, "kick_b_sub_release", "kick b subharmonics release", Cls::TweakTimeMs, 0.1f, 50.0f, 10.0f, 0.42853358f, 13.0f, "13 ms" },
    { 18, "kick_b_exciter_mix", "kick b exciter", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.17f, "17%" },
    { 19, "kick_b_exciter_tone", "kick b exciter tone", Cls::TweakFreq, 20.0f, 20000.0f, 2000.0f, 0.299851f, 550.01f, "550 Hz" },
    { 21, "kick_b_exciter_depth", "kick b exciter depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.33f, "33%" },
    { 22, "kick_b_tilt_tilt", "kick b tilt", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 24, "kick_b_tilt_tone", "kick b tilt freq", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 500.01f, "500 Hz" },
    { 25, "kick_b_sat_saturation", "kick b saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 26, "kick_b_sat_bassboost", "kick b saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 7.00001f, "7.0 dB" },
    { 27, "kick_b_sat_bias", "kick b saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 0.66f, "66%" },
    { 30, "kick_b_transients_speed", "kick b transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 33, "kick_b_filter_resonance", "kick b filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    // The mixer strip, walked in place.
    { 34, "kick_b_mixer_gain", "kick b gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 58, "kick_b_mixer_dkCrash", "kick b duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

struct KickBParamsTest : ::testing::Test
{
    // Parent holder handed to the set's constructor; nothing in these tests reads it back.
    chowdsp::ParamHolder root;
    vamba::dsp::KickBParams kick { &root };
    // Declared after kick so the walk runs on a fully built set, because members initialise in
    // declaration order.
    std::vector<juce::RangedAudioParameter*> params = walk (kick);
};

// 34 own parameters plus the 25 of the strip give the 59 in the walk, and every id in it must be
// unique.
TEST_F (KickBParamsTest, RegistersThirtyFourParametersThenTheMixerStrip)
{
    EXPECT_EQ (params.size(), 34u + 25u);
    expect_unique_identifiers (params);

    const auto entries = own_entries (kick);
    ASSERT_EQ (entries.parameter_ids.size(), 34u);
    EXPECT_EQ (entries.parameter_ids[0], "kick_b_frequency");
    EXPECT_EQ (entries.parameter_ids[4], "kick_b_trig_amp");
    EXPECT_EQ (entries.parameter_ids[10], "kick_b_res_rg");
    EXPECT_EQ (entries.parameter_ids[33], "kick_b_filter_resonance");
    ASSERT_EQ (entries.groups.size(), 1u);
    EXPECT_EQ (entries.groups[0], &kick.mixer);
    // Position 34 comes straight after the 34 own parameters (0 to 33), so the strip is the set's
    // last entry and its gain is walk position 34.
    EXPECT_EQ (entries.group_positions[0], 34u); // the 35th entry
    // The set has no name of its own, so only the strip carries the "kick b" group name.
    EXPECT_TRUE (kick.getName().empty());
    EXPECT_EQ (kick.mixer.getName(), "kick b");
}

// Centre and skew agree through log(0.5) / log((centre - start) / (end - start)); for
// kick_b_frequency, (80 - 32) / (200 - 32) = 0.2857 gives -0.6931 / -1.2528 = 0.55329, as in its
// row.
TEST_F (KickBParamsTest, ParametersMatchTheirTable)
{
    expect_rows (params, kickBRows);
}

// The skew puts the normalised middle at 93.75% of the top: log(0.5) / log(0.0135 / 0.0144) =
// -0.6931 / -0.06454 = 10.74, so half the travel covers 0 to 0.0135 and the other half only the
// last 0.0009.
TEST_F (KickBParamsTest, DecayRangeIsSteeplySkewedTowardsItsTop)
{
    const auto& range = kick.decay_range;
    EXPECT_EQ (range.start, 0.0f);
    EXPECT_EQ (range.end, 0.0144f);
    // Interval 0 leaves the range continuous, with no snapping to steps.
    EXPECT_EQ (range.interval, 0.0f);
    EXPECT_FLOAT_EQ (range.skew, skew_for_centre (0.0f, 0.0144f, 0.0135f));
    EXPECT_NEAR (range.skew, 10.740065f, 1.0e-5f);
    EXPECT_EQ (range.convertFrom0to1 (0.0f), 0.0f);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 0.0135f, 1.0e-7f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (1.0f), 0.0144f);
}

// Feedback shows whole kilo-ohms, and 999999 shows as 999 kΩ rather than rounding up to 1 MΩ; gain
// shows one decimal of kΩ.
TEST_F (KickBParamsTest, ResistancesShowMetricOhms)
{
    constexpr TextCase feedbackTexts[] = { { 1000000.0f, "1 MΩ" }, { 500000.0f, "500 kΩ" }, { 999999.0f, "999 kΩ" } };
    expect_texts (*kick.resonatorRfb, feedbackTexts);
    constexpr TextCase gainTexts[] = { { 53800.0f, "53.8 kΩ" }, { 53500.0f, "53.5 kΩ" }, { 75000.0f, "75.0 kΩ" } };
    expect_texts (*kick.resonatorRg, gainTexts);

    // Typed text is read with or without a k or M suffix, going through the host-facing
    // getValueForText and then back to plain ohms.
    EXPECT_FLOAT_EQ (value_for_text (*kick.resonatorRfb, "750k"), 750000.0f);
    EXPECT_FLOAT_EQ (value_for_text (*kick.resonatorRfb, "1M"), 1000000.0f);
    EXPECT_FLOAT_EQ (value_for_text (*kick.resonatorRg, "60000"), 60000.0f);
    EXPECT_FLOAT_EQ (value_for_text (*kick.resonatorRg, "70k"), 70000.0f);
}
} // namespace kick_b_params_test

/*
 * Checks SnareBParams the same way as snare a. The walk gives 60 parameters, repitch enters after
 * the first four and the strip enters at 35. The table fixes the ids, names, ranges, skews,
 * defaults and default texts of the listed parameters. A last test pins the pulse width's range
 * ends and where its default sits on the normalised scale.
 */
#include <gtest/gtest.h>

#include "dsp/params/snare_b_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace snare_b_params_test
{
using namespace vamba::test;

// Host order within the set (registration order, the sub-groups' parameters at their places).
constexpr Row snareBRows[] = {
    { 0, "snare_b_noise_level", "snare b spark", Cls::Gain, -30.0f, 6.0f, 0.0f, 3.801784f, 0.0f, "0.0dB" },
    { 1, "snare_b_noise_decay", "snare b sizzle", Cls::TimeMs, 20.0f, 200.0f, 75.0f, 0.5846267f, 95.0f, "95 ms" },
    { 2, "snare_b_snare_freq", "snare b frequency", Cls::Freq, 150.0f, 250.0f, 180.0f, 0.5757166f, 174.6f, "174 Hz" },
    { 3, "snare_b_snare_decay", "snare b body", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.33f, "33%" },
    { 4, "snare_b_repitch_repitch", "snare b repitch", Cls::Base, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0.00" },
    { 5, "snare_b_noise_cutoff", "snare b noise cutoff", Cls::TweakFreq, 500.0f, 20000.0f, 2000.0f, 0.2702382f, 10000.0f, "10.00k" },
    { 6, "snare_b_noise_sizzle", "snare b noise scale", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.9f, "90%" },
    { 7, "snare_b_noise_attack", "snare b noise attack", Cls::TweakTimeMs, 0.01f, 1.0f, linear, 1.0f, 0.2f, ".20 ms" },
    { 8, "snare_b_noise_low_cut", "snare b noise low cut", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.2890648f, 1000.1f, "1.00k" },
    { 9, "snare_b_pulse_width", "snare b pulse width", Cls::TweakTimeMs, 0.1f, 1.0f, 0.45f, 0.7339072f, 0.5f, ".50 ms" },
    { 10, "snare_b_pulse_attack", "snare b pulse attack", Cls::TweakTimeMs, 0.1f, 2.0f, 0.7f, 0.6013355f, 0.35f, ".35 ms" },
    { 11, "snare_b_pulse_decay", "snare b pulse decay", Cls::TweakTimeMs, 0.5f, 10.0f, 4.0f, 0.6941684f, 1.0f, "1.0 ms" },
    { 12, "snare_b_pitchmod_decay", "snare b pitch mod decay", Cls::TweakTimeMs, 0.1f, 2.0f, 0.7f, 0.6013355f, 0.5f, ".50 ms" },
    { 13, "snare_b_pitchmod_scale", "snare b pitch mod scale", Cls::Base, 0.0f, 20.0f, linear, 1.0f, 10.0f, "10.00" },
    { 14, "snare_b_tone_damp", "snare b tone damp", Cls::TweakFreq, 10.0f, 125.0f, 25.0f, 0.3402982f, 100.0f, "100 Hz" },
    { 15, "snare_b_tone_low_cut", "snare b tone low cut", Cls::TweakFreq, 20.0f, 200.0f, 64.0f, 0.4920239f, 80.0f, "80 Hz" },
    { 16, "snare_b_disperser_dispersion", "snare b dispersion", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 17, "snare_b_disperser_freq", "snare b dispersion freq", Cls::TweakFreq, 100.0f, 1000.0f, 400.0f, 0.63092977f, 400.01f, "400 Hz" },
    { 18, "snare_b_disperser_q", "snare b dispersion q", Cls::Base, 0.1f, 2.0f, 0.2f, 0.23540892f, 0.35f, "0.350" },
    { 19, "snare_b_exciter_mix", "snare b exciter", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.25f, "25%" },
    { 20, "snare_b_exciter_tone", "snare b exciter tone", Cls::TweakFreq, 20.0f, 20000.0f, 2000.0f, 0.299851f, 1100.0f, "1.10k" },
    { 22, "snare_b_exciter_depth", "snare b exciter depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.33f, "33%" },
    { 23, "snare_b_sat_saturation", "snare b saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 25, "snare_b_sat_bias", "snare b saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 1.0f, "100%" },
    // The compressor comes before the transient shaper in the host's order.
    { 26, "snare_b_compressor_amount", "snare b compression", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 27, "snare_b_compressor_speed", "snare b compression env", Cls::TweakTimeMs, 1.0f, 100.0f, 25.0f, 0.489142f, 12.01f, "12 ms" },
    { 28, "snare_b_compressor_ratio", "snare b compression ratio", Cls::TweakRatio, 1.0f, 20.0f, 4.0f, 0.375521f, 4.5f, "4.5 : 1" },
    { 29, "snare_b_transients_trans", "snare b transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.4f, "40%" },
    { 31, "snare_b_transients_speed", "snare b transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.6f, "60%" },
    { 33, "snare_b_filter_hpf_freq_hz", "snare b filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.429606f, 20.0f, "20 Hz" },
    { 34, "snare_b_filter_resonance", "snare b filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    // The mixer strip, walked in place.
    { 35, "snare_b_mixer_gain", "snare b gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 59, "snare_b_mixer_dkCrash", "snare b duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

struct SnareBParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    vamba::dsp::SnareBParams snare { &root };
    // Built after snare, because members initialise in declaration order, so the walk sees a fully
    // registered set.
    std::vector<juce::RangedAudioParameter*> params = walk (snare);
};

TEST_F (SnareBParamsTest, RegistersThirtyFourParametersAndTwoSubGroups)
{
    // 60 in all: 35 before the strip (34 own parameters plus the one repitch parameter) and 25 in
    // the strip. That is one fewer than snare a.
    EXPECT_EQ (params.size(), 35u + 25u);
    expect_unique_identifiers (params);

    // Direct entries only. Each sub-group counts once, as a group.
    const auto entries = own_entries (snare);
    EXPECT_EQ (entries.parameter_ids.size(), 34u);
    ASSERT_EQ (entries.groups.size(), 2u);
    EXPECT_EQ (entries.groups[0], &snare.repitch);
    // Same place as in snare a: repitch follows the four main knobs.
    EXPECT_EQ (entries.group_positions[0], 4u);
    EXPECT_EQ (entries.groups[1], &snare.mixer);
    // The strip's position 35 counts 34 own parameters plus the repitch group, so its first
    // parameter is at index 35 in the table.
    EXPECT_EQ (entries.group_positions[1], 35u);

    EXPECT_TRUE (snare.getName().empty());
    EXPECT_TRUE (snare.repitch.getName().empty());
    // Only the strip carries a name. The set and repitch stay unnamed.
    EXPECT_EQ (snare.mixer.getName(), "snare b");
}

TEST_F (SnareBParamsTest, ParametersMatchTheirTable)
{
    // The snare_freq row stores 174.6 and expects "174 Hz", so that text keeps the whole hertz and
    // does not round up.
    expect_rows (params, snareBRows);
}

TEST_F (SnareBParamsTest, PulseWidthSpansATenthToOneMillisecond)
{
    // A reference, so the checks read the registered parameter itself.
    auto& width = *snare.pulse_width;
    // FLOAT_EQ allows four ulps, which covers the range ends after the skewed conversion.
    EXPECT_FLOAT_EQ (width.convertFrom0to1 (0.0f), 0.1f);
    EXPECT_FLOAT_EQ (width.convertFrom0to1 (1.0f), 1.0f);
    // The skew of ≈ 0.734 comes from the 0.45 ms centre: (0.45 − 0.1) / 0.9 ≈ 0.389, and ln 0.5 /
    // ln 0.389 ≈ 0.734. So 0.5 ms maps to ((0.5 − 0.1) / 0.9)^0.734 ≈ 0.55.
    EXPECT_GT (width.convertTo0to1 (0.5f), 0.5f); // the default sits above the centre
}
} // namespace snare_b_params_test

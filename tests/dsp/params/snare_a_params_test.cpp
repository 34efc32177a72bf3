/*
 * Checks SnareAParams, whose walked list mixes two sub-groups in with its own parameters. The
 * repitch group sits after the first four knobs and the mixer strip comes last. The fixture
 * registers the set under an empty root and walks it once. The tests compare that list with
 * snareARows, count the set's direct entries and their positions, and check that each skewed range
 * puts its centre at half travel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/params/snare_a_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace snare_a_params_test
{
using namespace vamba::test;

// Host order within the set (registration order, the sub-groups' parameters at their places).
constexpr Row snareARows[] = {
    { 0, "snare_a_noise_level", "snare a spark", Cls::Gain, -30.0f, 6.0f, 0.0f, 3.801784f, -3.0f, "-3.0dB" },
    { 1, "snare_a_noise_decay", "snare a sizzle", Cls::TimeMs, 25.0f, 250.0f, 125.0f, 0.854756f, 140.0f, "0.14 s" },
    { 2, "snare_a_snare_size", "snare a size", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.7f, "70%" },
    { 3, "snare_a_snare_decay01", "snare a ring", Cls::TimeMs, 50.0f, 300.0f, 100.0f, 0.430677f, 95.0f, "95 ms" },
    { 4, "snare_a_repitch_repitch", "snare a repitch", Cls::Base, -1.0f, 1.0f, linear, 1.0f, 0.23f, "0.23" },
    { 5, "snare_a_noise_cutoff", "snare a noise cutoff", Cls::TweakFreq, 500.0f, 20000.0f, 8000.0f, 0.725420f, 8000.0f, "8.00k" },
    { 6, "snare_a_noise_sizzle", "snare a noise scale", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 7, "snare_a_noise_attack", "snare a noise attack", Cls::TweakTimeMs, 0.01f, 1.0f, linear, 1.0f, 0.01f, ".01 ms" },
    { 8, "snare_a_noise_q", "snare a noise q", Cls::Base, 0.25f, 5.0f, 1.41421356f, 0.492958f, 1.0f, "1.00" },
    { 9, "snare_a_modes01_range", "snare a low modes range", Cls::TweakFreq, 200.0f, 400.0f, 250.0f, 0.5f, 250.0f, "250 Hz" },
    { 10, "snare_a_modes01_m1mult", "snare a low modes offset", Cls::Base, 1.0f, 4.0f, 2.0f, 0.630930f, 1.95f, "1.95" },
    { 11, "snare_a_modes01_pitch", "snare a low modes mod", Cls::Base, 0.0f, 20.0f, linear, 1.0f, 13.0f, "13.00" },
    { 12, "snare_a_modes01_pitchspeed", "snare a low modes env", Cls::TweakTimeMs, 1.0f, 10.0f, 4.0f, 0.630930f, 4.0f, "4.0 ms" },
    { 13, "snare_a_exmodes_f0", "snare a high modes osc 1", Cls::TweakFreq, 100.0f, 400.0f, 200.0f, 0.630930f, 186.0f, "186 Hz" },
    { 14, "snare_a_exmodes_f1", "snare a high modes osc 2", Cls::TweakFreq, 200.0f, 800.0f, 400.0f, 0.630930f, 335.0f, "335 Hz" },
    { 15, "snare_a_exmodes_decay", "snare a high modes decay", Cls::TweakTimeMs, 10.0f, 50.0f, 25.0f, 0.706695f, 25.0f, "25 ms" },
    { 16, "snare_a_exmodes_level", "snare a high modes level", Cls::TweakGain, -12.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 17, "snare_a_disperser_dispersion", "snare a dispersion", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 18, "snare_a_disperser_freq", "snare a dispersion freq", Cls::TweakFreq, 100.0f, 1000.0f, 400.0f, 0.63092977f, 350.0f, "350 Hz" },
    { 19, "snare_a_disperser_q", "snare a dispersion q", Cls::Base, 0.1f, 2.0f, 0.2f, 0.23540892f, 0.3f, "0.300" },
    { 20, "snare_a_exciter_mix", "snare a exciter", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.02f, "2%" },
    { 21, "snare_a_exciter_tone", "snare a exciter tone", Cls::TweakFreq, 20.0f, 20000.0f, 2000.0f, 0.299851f, 1000.0f, "1.00k" },
    { 23, "snare_a_exciter_depth", "snare a exciter depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 24, "snare_a_sat_saturation", "snare a saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.05f, "5%" },
    { 25, "snare_a_sat_bassboost", "snare a saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 26, "snare_a_sat_bias", "snare a saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 0.01f, "1%" },
    // The compressor comes before the transient shaper in the host's order.
    { 27, "snare_a_compressor_amount", "snare a compression", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.25f, "25%" },
    { 28, "snare_a_compressor_speed", "snare a compression env", Cls::TweakTimeMs, 1.0f, 100.0f, 25.0f, 0.489142f, 15.01f, "15 ms" },
    { 29, "snare_a_compressor_ratio", "snare a compression ratio", Cls::TweakRatio, 1.0f, 20.0f, 4.0f, 0.375521f, 4.5f, "4.5 : 1" },
    { 30, "snare_a_transients_trans", "snare a transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.3f, "30%" },
    { 31, "snare_a_transients_pump", "snare a transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.8f, "80%" },
    { 32, "snare_a_transients_speed", "snare a transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.15f, "15%" },
    { 33, "snare_a_filter_lpf_freq_hz", "snare a filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.429606f, 20000.0f, "20.00k" },
    { 35, "snare_a_filter_resonance", "snare a filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    // The mixer strip, walked in place.
    { 36, "snare_a_mixer_gain", "snare a gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 60, "snare_a_mixer_dkCrash", "snare a duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

struct SnareAParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    vamba::dsp::SnareAParams snare { &root };
    // Built after snare, because members initialise in declaration order, so the walk sees a fully
    // registered set.
    std::vector<juce::RangedAudioParameter*> params = walk (snare);
};

TEST_F (SnareAParamsTest, RegistersThirtyFiveParametersAndTwoSubGroups)
{
    // 61 in all. There are 36 entries before the strip (35 own parameters plus the single repitch
    // parameter at index 4), then the strip's 25.
    EXPECT_EQ (params.size(), 36u + 25u);
    expect_unique_identifiers (params);

    // Only the set's direct entries. Each sub-group counts as one group entry here.
    const auto entries = own_entries (snare);
    EXPECT_EQ (entries.parameter_ids.size(), 35u);
    ASSERT_EQ (entries.groups.size(), 2u);
    EXPECT_EQ (entries.groups[0], &snare.repitch);
    EXPECT_EQ (entries.group_positions[0], 4u); // between the main knobs and the calibration
    // Positions count earlier entries of both kinds. The mixer's 36 is 35 own parameters plus the
    // repitch group, not 35.
    EXPECT_EQ (entries.groups[1], &snare.mixer);
    EXPECT_EQ (entries.group_positions[1], 36u); // last

    // Neither the set nor repitch has a name. Only the strip is named, after the set.
    EXPECT_TRUE (snare.getName().empty());
    EXPECT_TRUE (snare.repitch.getName().empty());
    EXPECT_EQ (snare.mixer.getName(), "snare a");
}

TEST_F (SnareAParamsTest, ParametersMatchTheirTable)
{
    // Rows carry their own index, so the table can skip some, such as the exciter drive at 22, the
    // lo-cut at 34 and most of the strip.
    expect_rows (params, snareARows);
}

// Normalised 0.5 must land on each listed centre. For noise level, (0 + 30) / 36 ≈ 0.833 and ln
// 0.5 / ln 0.833 ≈ 3.80, the table's skew. For the modes range, (250 − 200) / 200 = 0.25 gives a
// skew of 0.5. The linear ranges reduce to the plain midpoint: 10 for 0..20 and 0 for −1..1.
TEST_F (SnareAParamsTest, MiddleOfTravelIsTheCentre)
{
    struct MiddleCase
    {
        juce::RangedAudioParameter* param;
        float middle;
    };
    // sqrt(2) is computed here and matches the table's 1.41421356 centre for the noise q.
    const MiddleCase cases[] = {
        { snare.noise_level.get(), 0.0f },
        { snare.noise_q.get(), std::sqrt (2.0f) },
        { snare.modes01_range.get(), 250.0f },
        { snare.noise_cutoff.get(), 8000.0f },
        { snare.modes01_pitch.get(), 10.0f },
        { snare.repitch.repitch.get(), 0.0f },
    };
    // The tolerance is 2e-6 absolute up to magnitude 1 and relative above it: 0.016 at 8000 Hz,
    // and 2e-6 at the zero centres. The id_of text names the parameter in any failure.
    for (auto [param, middle] : cases)
        EXPECT_NEAR (param->convertFrom0to1 (0.5f), middle, 2.0e-6f * std::max (1.0f, std::abs (middle))) << id_of (*param);
}
} // namespace snare_a_params_test

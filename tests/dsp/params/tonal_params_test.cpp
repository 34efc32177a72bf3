/*
 * Checks that the tonal voice's parameter set registers its own twenty-six parameters and then a
 * single nested mixer strip, and that every walked parameter matches a row of the table. The
 * fixture builds a fresh holder, registers the tonal set into it and walks the result once per
 * test. Further tests check that the drive reuses an already registered parameter and how
 * harmonics and phases turn values into text and back.
 */
#include <gtest/gtest.h>

#include "dsp/params/tonal_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace tonal_params_test
{
using namespace vamba::test;

// Host order: the voice's controls in member order, the drive amount between the exciter and the
// saturation, the compressor ahead of the transient shaper, the strip last.
constexpr Row tonalRows[] = {
    { 0, "tonal_frequency", "tonal frequency", Cls::Freq, 60.0f, 999.0f, 330.0f, 0.55612224f, 150.01f, "150 Hz" },
    { 1, "tonal_decay", "tonal decay", Cls::TimeMs, 200.0f, 10000.0f, 750.0f, 0.24065776f, 750.0f, "0.75 s" },
    { 2, "tonal_harmonics", "tonal harmonics", Cls::Base, 1.0f, 16.0f, linear, 1.0f, 6.0f, "6" },
    { 3, "tonal_pulse_cutoff", "tonal pulse cutoff", Cls::Freq, 50.0f, 10000.0f, 500.0f, 0.22387893f, 500.01f, "500 Hz" },
    { 4, "tonal_tonality", "tonal force", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 5, "tonal_decay_scale", "tonal modes decay", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 6, "tonal_amp_scale", "tonal modes amps", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 7, "tonal_phase_accum", "tonal modes phases", Cls::Base, -3.1415927f, 3.1415927f, linear, 1.0f, 1.5707964f, "1.57" },
    { 8, "tonal_tone_cutoff", "tonal tone cutoff", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 2700.0f, "2.70k" },
    { 9, "tonal_exciter_mix", "tonal exciter", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.1f, "10%" },
    { 10, "tonal_exciter_tone", "tonal exciter tone", Cls::TweakFreq, 20.0f, 20000.0f, 2000.0f, 0.29985148f, 1100.0f, "1.10k" },
    { 11, "tonal_exciter_drive", "tonal exciter drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 12, "tonal_exciter_depth", "tonal exciter depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 13, "tonal_sat_amount", "tonal drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 14, "tonal_sat_saturation", "tonal saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 15, "tonal_sat_bassboost", "tonal saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 16, "tonal_sat_bias", "tonal saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 1.0f, "100%" },
    { 17, "tonal_compressor_amount", "tonal compression", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.3f, "30%" },
    { 18, "tonal_compressor_speed", "tonal compression env", Cls::TweakTimeMs, 1.0f, 100.0f, 25.0f, 0.48914248f, 10.0f, "10 ms" },
    { 19, "tonal_compressor_ratio", "tonal compression ratio", Cls::TweakRatio, 1.0f, 20.0f, 4.0f, 0.37552127f, 4.5f, "4.5 : 1" },
    { 20, "tonal_transients_trans", "tonal transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 21, "tonal_transients_pump", "tonal transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 22, "tonal_transients_speed", "tonal transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 23, "tonal_filter_lpf_freq_hz", "tonal filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20000.0f, "20.00k" },
    { 24, "tonal_filter_hpf_freq_hz", "tonal filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20.0f, "20 Hz" },
    { 25, "tonal_filter_resonance", "tonal filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 26, "tonal_mixer_gain", "tonal gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 28, "tonal_mixer_bus", "tonal bus", Cls::Choice, 0.0f, 16.0f, linear, 1.0f, 0.0f, "main" },
    { 31, "tonal_mixer_sends_level_1", "tonal reverb level", Cls::Gain, -45.0f, 0.0f, linear, 1.0f, -45.0f, "-45dB" },
    { 32, "tonal_mixer_duck_gain", "tonal duck gain", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 47, "tonal_mixer_dkTonal", "tonal duck tonal", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 50, "tonal_mixer_dkCrash", "tonal duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

// Member order matters: `root` must exist before `tonal` registers into it, and `params` is walked
// only after `tonal` is fully built.
struct TonalParamsTest : ::testing::Test
{
    // Parent holder for the whole set, recreated for each test, so no registration leaks from one
    // test to the next.
    chowdsp::ParamHolder root;
    vamba::dsp::TonalParams tonal { &root };
    // Flat list of every registered parameter in host order; the first field of each table row is
    // an index into this list.
    std::vector<juce::RangedAudioParameter*> params = walk (tonal);
};

TEST_F (TonalParamsTest, RegistersTwentySixParametersThenTheMixerStrip)
{
    // The 26 own parameters plus the 25 of the mixer strip give 51.
    EXPECT_EQ (tonal.count(), 26 + 25);
    EXPECT_EQ (params.size(), 51u);
    expect_unique_identifiers (params);

    // Direct entries only: the strip counts as one group here, not as 25 parameters.
    const auto entries = own_entries (tonal);
    EXPECT_EQ (entries.parameter_ids.size(), 26u);
    ASSERT_EQ (entries.groups.size(), 1u);
    EXPECT_EQ (entries.groups[0], &tonal.mixer);
    // Position 26 puts the strip after all 26 own parameters, matching the host order described
    // above the table.
    EXPECT_EQ (entries.group_positions[0], 26u);

    // Only the strip carries the voice's name; the outer set stays unnamed.
    EXPECT_TRUE (tonal.getName().empty());
    EXPECT_EQ (tonal.mixer.getName(), "tonal");
}

TEST_F (TonalParamsTest, ParametersMatchTheTable)
{
    expect_rows (params, tonalRows);
}

TEST_F (TonalParamsTest, DriveKeepsItsFixedGain)
{
    // Exact float equality, so the gain must be stored as this literal and never computed.
    EXPECT_EQ (tonal.effects.transistor_drive.gain, 1.2697319f);
    // Index 13 is the "tonal drive" row, so the drive's amount is the parameter already registered
    // there rather than a second copy.
    EXPECT_EQ (params[13], tonal.effects.transistor_drive.amount.get());
    // The field still points at the parameter, but the holder it was registered in now owns it.
    EXPECT_FALSE (tonal.effects.transistor_drive.amount.is_owned());
    EXPECT_EQ (params[2], tonal.harmonics.get());
    EXPECT_FALSE (tonal.harmonics.is_owned());
}

TEST_F (TonalParamsTest, HarmonicsShowTheNumberOfModesThatSound)
{
    // The voice cuts the value toward zero, so the text does too: 6.6 plays six modes.
    constexpr TextCase cases[] = { { 6.0f, "6" }, { 6.6f, "6" }, { 2.5f, "2" }, { 3.5f, "3" }, { 15.99f, "15" }, { 16.0f, "16" }, { 1.0f, "1" } };
    // Each pair is a value and the text it must show; 15.99 shows "15", so even values just under
    // the next whole number cut down.
    expect_texts (*tonal.harmonics, cases);

    // Typed text is cut to a whole number and then held to the 1 to 16 range: "12.7" reads as 12,
    // "99" is limited to 16, and "many" parses as 0 and is raised to the floor of 1.
    EXPECT_FLOAT_EQ (value_for_text (*tonal.harmonics, "12.7"), 12.0f);
    EXPECT_FLOAT_EQ (value_for_text (*tonal.harmonics, "99"), 16.0f);
    EXPECT_FLOAT_EQ (value_for_text (*tonal.harmonics, "many"), 1.0f);
}

TEST_F (TonalParamsTest, PhasesShowTwoDecimals)
{
    // Both ends of the range, minus and plus pi, show two decimals.
    constexpr TextCase cases[] = { { -3.1415927f, "-3.14" }, { 3.1415927f, "3.14" } };
    expect_texts (*tonal.phase_accum, cases);
    // The -1 to 1 range with a default of 0 puts the default halfway, at 0.5 in normalised terms.
    EXPECT_FLOAT_EQ (tonal.tonality->getDefaultValue(), 0.5f);
}
} // namespace tonal_params_test

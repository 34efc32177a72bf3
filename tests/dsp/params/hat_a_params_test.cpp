/*
 * Checks the closed hat a set: its own 29 parameters, registered first, then the 25-parameter
 * mixer strip as one group at position 29. Every row of hatARows is compared with the walked list
 * by its host index, so the strip rows can sit apart. The fixture builds the set against a root
 * holder and walks it once, so member pointers can be compared with the walked entries. Further
 * tests check the resonator feedback's kilo-ohm texts and typed input, and the bipolar repitch.
 */
#include <gtest/gtest.h>

#include "dsp/params/hat_a_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace hat_a_params_test
{
using namespace vamba::test;
using HatA = vamba::dsp::HatAParams<vamba::dsp::HatMode::Closed>;

// Rows at their place in the host order (registration order, the strip's parameters at its place).
constexpr Row hatARows[] = {
    { 0, "hat_a_brightness", "hat a brightness", Cls::Freq, 750.0f, 25000.0f, 5000.0f, 0.398018f, 10000.0f, "10.0 kHz" },
    { 1, "hat_a_pitch", "hat a repitch", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 2, "hat_a_decay", "hat a decay", Cls::TimeMs, 10.0f, 150.0f, 40.0f, 0.449966f, 33.0f, "33 ms" },
    { 3, "hat_a_tone", "hat a tone", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 4, "hat_a_lo_cut", "hat a cutoff", Cls::Freq, 750.0f, 15000.0f, 2500.0f, 0.33052f, 7000.0f, "7.0 kHz" },
    { 5, "hat_a_pulse_width", "hat a pulse width", Cls::TweakTimeMs, 0.5f, 5.0f, 1.0f, 0.315465f, 2.0f, "2.0 ms" },
    { 6, "hat_a_pulse_attack", "hat a pulse attack", Cls::TweakTimeMs, 0.1f, 10.0f, 1.0f, 0.289065f, 2.0f, "2.0 ms" },
    { 7, "hat_a_res_rmult", "hat a resonator scale", Cls::Base, 0.1f, 10.0f, 0.32f, 0.182088f, 0.6f, "0.60" },
    { 8, "hat_a_res_rfb", "hat a resonator feedback", Cls::Base, 10000.0f, 100000.0f, 30000.0f, 0.460845f, 82000.0f, "82.0 kΩ" },
    { 9, "hat_a_exciter_mix", "hat a exciter", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.15f, "15%" },
    { 10, "hat_a_exciter_tone", "hat a exciter tone", Cls::TweakFreq, 20.0f, 20000.0f, 2000.0f, 0.299851f, 2500.0f, "2.50k" },
    { 11, "hat_a_exciter_drive", "hat a exciter drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.65f, "65%" },
    { 12, "hat_a_exciter_depth", "hat a exciter depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.3f, "30%" },
    { 13, "hat_a_ring_mod_ringmod", "hat a ring mod", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 14, "hat_a_ring_mod_rate", "hat a ring mod rate", Cls::TweakFreq, 1.0f, 150.0f, linear, 1.0f, 25.0f, "25 Hz" },
    { 15, "hat_a_ring_mod_delay", "hat a ring mod delay", Cls::TweakTimeMs, 0.1f, 10.0f, 1.0f, 0.289065f, 0.5f, ".50 ms" },
    { 16, "hat_a_ring_mod_lowcut", "hat a ring mod low cut", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.289065f, 250.01f, "250 Hz" },
    { 17, "hat_a_tilt_tilt", "hat a tilt", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 18, "hat_a_tilt_gain", "hat a tilt gain", Cls::TweakGain, 0.0f, 16.0f, linear, 1.0f, 6.0f, "6.0 dB" },
    { 19, "hat_a_tilt_tone", "hat a tilt freq", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.289065f, 4000.0f, "4.00k" },
    { 20, "hat_a_sat_saturation", "hat a saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 21, "hat_a_sat_bassboost", "hat a saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 22, "hat_a_sat_bias", "hat a saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 23, "hat_a_transients_trans", "hat a transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 24, "hat_a_transients_pump", "hat a transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 25, "hat_a_transients_speed", "hat a transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 26, "hat_a_filter_lpf_freq_hz", "hat a filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.429606f, 20000.0f, "20.00k" },
    { 27, "hat_a_filter_hpf_freq_hz", "hat a filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.429606f, 20.0f, "20 Hz" },
    { 28, "hat_a_filter_resonance", "hat a filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    // The mixer strip, walked in place.
    { 29, "hat_a_mixer_gain", "hat a gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 30, "hat_a_mixer_pan", "hat a pan", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 31, "hat_a_mixer_bus", "hat a bus", Cls::Choice, 0.0f, 16.0f, linear, 1.0f, 0.0f, "main" },
    { 32, "hat_a_mixer_mute", "hat a mute", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 34, "hat_a_mixer_sends_level_1", "hat a reverb level", Cls::Gain, -45.0f, 0.0f, linear, 1.0f, -45.0f, "-45dB" },
    { 36, "hat_a_mixer_dkKickA", "hat a duck kick a", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 53, "hat_a_mixer_dkCrash", "hat a duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

// Members are built in declaration order, so root exists before the set takes its address, and the
// set exists before it is walked.
struct HatAParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    HatA hat { &root };
    std::vector<juce::RangedAudioParameter*> params = walk (hat);
};

TEST_F (HatAParamsTest, RegistersItsOwnParametersThenTheMixerStrip)
{
    // 29 own parameters plus the strip's 25 make 54, and the walk must reach all 54.
    EXPECT_EQ (hat.count(), 29 + 25);
    EXPECT_EQ (params.size(), 54u);
    expect_unique_identifiers (params);

    const auto entries = own_entries (hat);
    EXPECT_EQ (entries.parameter_ids.size(), 29u);
    ASSERT_EQ (entries.groups.size(), 1u);
    EXPECT_EQ (entries.groups[0], &hat.mixer);
    // The strip was entered after all 29 own parameters, so host indices 29 to 53 belong to it.
    EXPECT_EQ (entries.group_positions[0], 29u);

    EXPECT_TRUE (hat.getName().empty());
    // Only the strip carries the voice's name; the set's own group stays unnamed.
    EXPECT_EQ (hat.mixer.getName(), "hat a");
    // Building the set with the root's address does not add it to the root, so the root stays
    // empty.
    EXPECT_EQ (root.count(), 0); // the set does not register itself
}

TEST_F (HatAParamsTest, ParametersMatchTheTable)
{
    // Each row's first number is its host index, so the table lists only some strip rows: 29 to
    // 32, 34, 36 and 53.
    expect_rows (params, hatARows);
}

TEST_F (HatAParamsTest, MembersReferToTheRegisteredParameters)
{
    // Indices follow the table: 0 brightness, 7 and 8 the resonator, 9 the exciter mix and 13 the
    // ring mod amount.
    EXPECT_EQ (params[0], hat.brightness.get());
    EXPECT_EQ (params[7], hat.res_rmult.get());
    EXPECT_EQ (params[8], hat.res_rfb.get());
    EXPECT_EQ (params[9], hat.effects.exciter.mix.get());
    EXPECT_EQ (params[13], hat.effects.ring_mod.ringmod.get());

    // The group owns what was registered; the members only refer to it.
    for (bool owned : { hat.brightness.is_owned(), hat.lo_cut.is_owned(), hat.res_rfb.is_owned(),
                        hat.effects.filter.resonance.is_owned(), hat.effects.ring_mod.delay.is_owned() })
        EXPECT_FALSE (owned);
}

TEST_F (HatAParamsTest, ResonatorFeedbackReadsInKiloOhms)
{
    // Feedback reads in kilo-ohms, with one decimal up to 99000 and none from 99500 on, as the
    // pairs 99.0 and 99 show.
    constexpr TextCase cases[] = {
        { 10000.0f, "10.0 kΩ" }, { 82000.0f, "82.0 kΩ" }, { 99000.0f, "99.0 kΩ" }, { 99500.0f, "99 kΩ" }, { 100000.0f, "100 kΩ" },
    };
    expect_texts (*hat.res_rfb, cases);
    // A "k" suffix, plain ohms and the text the parameter shows all read as 45000 ohms.
    for (const char* typed : { "45k", "45000", "45.0 kΩ" })
        EXPECT_NEAR (value_for_text (*hat.res_rfb, typed), 45000.0f, 0.05f) << typed;
}

TEST_F (HatAParamsTest, RepitchIsBipolar)
{
    auto& pitch = *hat.pitch;
    // The default 0 sits in the middle of -1 to 1, so its normalised value is 0.5.
    EXPECT_FLOAT_EQ (pitch.getDefaultValue(), 0.5f);
    // Normalised 0 maps to the bottom of the range, -1.
    EXPECT_EQ (pitch.convertFrom0to1 (0.0f), -1.0f);
}
} // namespace hat_a_params_test

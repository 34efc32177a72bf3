/*
 * Checks the kick a parameter set, which registers 33 own parameters and then its 25-parameter
 * mixer strip; walk lists them in that host order. The row table compares each walked parameter's
 * identifier, display name, class, range, skew, default and default text. Further tests check that
 * only the strip carries the voice name, that members point at the walked objects, and that
 * plain-number parameters read typed text.
 */
#include <gtest/gtest.h>

#include "dsp/params/kick_a_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace kick_a_params_test
{
using namespace vamba::test;

// Host order within the set (registration order, the strip's parameters at its place).
constexpr Row kickARows[] = {
    { 0, "kick_a_frequency", "kick a frequency", Cls::Freq, 25.0f, 200.0f, 100.0f, 0.8180679f, 50.0f, "50 Hz" },
    { 1, "kick_a_length", "kick a length", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.41f, "41%" },
    { 2, "kick_a_q_val", "kick a shape", Cls::Base, 0.1f, 3.0f, 0.70710678f, 0.44325635f, 0.45f, "0.45" },
    { 3, "kick_a_tone", "kick a click", Cls::Freq, 300.0f, 7000.0f, 800.0f, 0.26708254f, 3000.0f, "3.0 kHz" },
    { 4, "kick_a_cutoff", "kick a tame", Cls::Freq, 50.0f, 10000.0f, 500.0f, 0.22387893f, 1800.0f, "1.8 kHz" },
    { 5, "kick_a_drive0", "kick a resonator drive drive  1", Cls::Base, 0.5f, 4.0f, 2.0f, 0.8180679f, 2.0f, "2.00" },
    { 6, "kick_a_drive1", "kick a resonator drive drive  2", Cls::Base, 0.5f, 4.0f, 2.0f, 0.8180679f, 2.0f, "2.00" },
    { 7, "kick_a_drive2", "kick a resonator drive drive  3", Cls::Base, 0.5f, 4.0f, 2.0f, 0.8180679f, 2.0f, "2.00" },
    { 8, "kick_a_portamento", "kick a resonator portam", Cls::TweakTimeMs, 1.0f, 200.0f, 50.0f, 0.49458072f, 50.1f, "50 ms" },
    { 9, "kick_a_damp_range", "kick a resonator damp", Cls::Base, 0.1f, 10.0f, 1.0f, 0.28906482f, 0.5f, "0.50" },
    { 10, "kick_a_sub_amount", "kick a subharmonics", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.45f, "45%" },
    { 11, "kick_a_sub_depth", "kick a subharmonics depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.7f, "70%" },
    { 12, "kick_a_sub_inhpf", "kick a subharmonics in hpf", Cls::TweakFreq, 5.0f, 50.0f, 22.5f, 0.73390722f, 5.0f, "5 Hz" },
    { 13, "kick_a_sub_inlpf", "kick a subharmonics in lpf", Cls::TweakFreq, 20.0f, 500.0f, 100.0f, 0.3868528f, 250.01f, "250 Hz" },
    { 14, "kick_a_sub_outlpf", "kick a subharmonics out lpf", Cls::TweakFreq, 20.0f, 500.0f, 100.0f, 0.3868528f, 110.01f, "110 Hz" },
    { 15, "kick_a_sub_attack", "kick a subharmonics attack", Cls::TweakTimeMs, 0.01f, 5.0f, 1.0f, 0.42853358f, 0.1000001f, ".10 ms" },
    { 16, "kick_a_sub_release", "kick a subharmonics release", Cls::TweakTimeMs, 0.1f, 50.0f, 10.0f, 0.42853358f, 10.0f, "10 ms" },
    { 17, "kick_a_exciter_mix", "kick a exciter", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.4f, "40%" },
    { 18, "kick_a_exciter_tone", "kick a exciter tone", Cls::TweakFreq, 20.0f, 20000.0f, 2000.0f, 0.299851f, 550.01f, "550 Hz" },
    { 19, "kick_a_exciter_drive", "kick a exciter drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 20, "kick_a_exciter_depth", "kick a exciter depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.33f, "33%" },
    { 21, "kick_a_tilt_tilt", "kick a tilt", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 22, "kick_a_tilt_gain", "kick a tilt gain", Cls::TweakGain, 0.0f, 16.0f, linear, 1.0f, 6.0f, "6.0 dB" },
    { 23, "kick_a_tilt_tone", "kick a tilt freq", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 500.01f, "500 Hz" },
    { 24, "kick_a_sat_saturation", "kick a saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.2f, "20%" },
    { 25, "kick_a_sat_bassboost", "kick a saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 6.0f, "6.0 dB" },
    { 26, "kick_a_sat_bias", "kick a saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 0.01f, "1%" },
    { 27, "kick_a_transients_trans", "kick a transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 28, "kick_a_transients_pump", "kick a transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 29, "kick_a_transients_speed", "kick a transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.25f, "25%" },
    { 30, "kick_a_filter_lpf_freq_hz", "kick a filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.429606f, 20000.0f, "20.00k" },
    { 31, "kick_a_filter_hpf_freq_hz", "kick a filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.429606f, 20.0f, "20 Hz" },
    { 32, "kick_a_filter_resonance", "kick a filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    // The mixer strip, walked in place.
    { 33, "kick_a_mixer_gain", "kick a gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 35, "kick_a_mixer_bus", "kick a bus", Cls::Choice, 0.0f, 16.0f, linear, 1.0f, 0.0f, "main" },
    { 38, "kick_a_mixer_sends_level_1", "kick a reverb level", Cls::Gain, -45.0f, 0.0f, linear, 1.0f, -45.0f, "-45dB" },
    { 57, "kick_a_mixer_dkCrash", "kick a duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

struct KickAParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    vamba::dsp::KickAParams kick { &root };
    // Filled after kick is constructed, because members initialise in declaration order.
    std::vector<juce::RangedAudioParameter*> params = walk (kick);
};

TEST_F (KickAParamsTest, RegistersThirtyThreeParametersThenTheMixerStrip)
{
    // 33 own entries plus the 25 strip parameters.
    EXPECT_EQ (params.size(), 33u + 25u);
    EXPECT_EQ (kick.count(), 58);
    expect_unique_identifiers (params);

    // Counts direct registrations only. Effect parameters such as filter resonance are plain
    // entries, so the strip is the only group.
    const auto entries = own_entries (kick);
    ASSERT_EQ (entries.parameter_ids.size(), 33u);
    EXPECT_EQ (entries.parameter_ids.front(), "kick_a_frequency");
    EXPECT_EQ (entries.parameter_ids[4], "kick_a_cutoff");
    EXPECT_EQ (entries.parameter_ids[9], "kick_a_damp_range");
    EXPECT_EQ (entries.parameter_ids.back(), "kick_a_filter_resonance");
    ASSERT_EQ (entries.groups.size(), 1u);
    // The strip follows all 33 own parameters, so its 25 take walked indices 33 to 57 and no
    // parameter of the set comes after it.
    EXPECT_EQ (entries.groups[0], &kick.mixer);
    EXPECT_EQ (entries.group_positions[0], 33u); // the 34th entry
}

TEST_F (KickAParamsTest, ParametersMatchTheirTable)
{
    // Skew is the centre skew. For frequency, (100 − 25) / 175 ≈ 0.4286 and log(0.5) / log(0.4286)
    // ≈ 0.818. Drive, 0.5 to 4 with centre 2, gives 1.5 / 3.5, the same ratio and so the same
    // skew. Gaps among the strip indices are strip parameters the table leaves out.
    expect_rows (params, kickARows);
}

TEST_F (KickAParamsTest, GroupsAreNamedOnlyAtTheStrip)
{
    // The set itself is unnamed; the strip takes the static name, which the third check reads
    // directly.
    EXPECT_TRUE (kick.getName().empty());
    EXPECT_EQ (kick.mixer.getName(), "kick a");
    EXPECT_EQ (vamba::dsp::KickAParams::name.toStringView(), "kick a");
}

TEST_F (KickAParamsTest, MembersReachTheRegisteredParameters)
{
    // Array and effect members map to their walked slots: drive[2], the third drive, sits at 7,
    // and filter resonance is the last own entry at 32.
    EXPECT_EQ (kick.frequency.get(), params[0]);
    EXPECT_EQ (kick.cutoff.get(), params[4]);
    EXPECT_EQ (kick.drive[2].get(), params[7]);
    EXPECT_EQ (kick.effects.filter.resonance.get(), params[32]);
    // Registered parameters belong to the group, not to the members.
    EXPECT_FALSE (kick.length.is_owned());
    EXPECT_FALSE (kick.drive[0].is_owned());
}

TEST_F (KickAParamsTest, PlainNumbersReadTypedText)
{
    // Plain numbers parse as written, with no unit or scaling applied.
    EXPECT_FLOAT_EQ (value_for_text (*kick.drive[0], "1"), 1.0f);
    EXPECT_FLOAT_EQ (value_for_text (*kick.q_val, "0.7"), 0.7f);
    EXPECT_FALSE (kick.q_val->to_frequency); // no value mapping on the plain numbers
}
} // namespace kick_a_params_test

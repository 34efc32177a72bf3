/*
 * Checks the clap voice's parameter set the same way: 32 parameters of its own, then the 25 of its
 * mixer strip walked in place, matched row by row against a table. It also checks how the hand
 * count and resonator feedback are shown and parsed, and the defaults of the hand offsets. A row's
 * skew follows from its value at half travel: clap spread spans 5 to 50 ms with 30 in the middle,
 * so log(0.5) / log(25 / 45) ≈ 1.179. That is above 1 because the middle value lies past the
 * centre of the range. The strip's last parameter, duck crash, lands at 56 = 32 + 25 − 1.
 */
#include <gtest/gtest.h>

#include "dsp/params/clap_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace clap_params_test
{
using namespace vamba::test;

// Host order within the set (registration order, the strip's parameters at its place).
constexpr Row clapRows[] = {
    { 0, "clap_resfreq", "clap pitch", Cls::Freq, 150.0f, 8000.0f, 1000.0f, 0.311803f, 1000.0f, "1000 Hz" },
    { 1, "clap_num_hands", "clap hands", Cls::Base, 2.0f, 8.0f, linear, 1.0f, 5.0f, "5" },
    { 2, "clap_spread", "clap spread", Cls::TimeMs, 5.0f, 50.0f, 30.0f, 1.17925f, 40.01f, "40 ms" },
    { 3, "clap_early_decay", "clap early decay", Cls::TimeMs, 4.0f, 30.0f, 8.0f, 0.37031f, 7.4f, "7.4 ms" },
    { 4, "clap_late_decay", "clap late decay", Cls::TimeMs, 4.0f, 400.0f, 40.0f, 0.289065f, 35.01f, "35 ms" },
    { 5, "clap_hands_off0", "clap hands offset 1", Cls::Base, 0.5f, 2.0f, linear, 1.0f, 1.1f, "1.100" },
    { 6, "clap_hands_off1", "clap hands offset 2", Cls::Base, 0.5f, 2.0f, linear, 1.0f, 1.2f, "1.200" },
    { 7, "clap_hands_off2", "clap hands offset 3", Cls::Base, 0.5f, 2.0f, linear, 1.0f, 0.985f, "0.985" },
    { 8, "clap_hands_off3", "clap hands offset 4", Cls::Base, 0.5f, 2.0f, linear, 1.0f, 1.05f, "1.050" },
    { 9, "clap_env_early_att", "clap envelope att early", Cls::TweakTimeMs, 0.01f, 10.0f, 1.25f, 0.33221f, 0.051f, ".05 ms" },
    { 10, "clap_env_late_att", "clap envelope att late", Cls::TweakTimeMs, 0.01f, 10.0f, 1.25f, 0.33221f, 0.051f, ".05 ms" },
    // The resonator scale comes before its feedback, the reverse of their creation.
    { 11, "clap_res_rmult", "clap resonator scale", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.6f, "60%" },
    { 12, "clap_res_rfb", "clap resonator feedback", Cls::Base, 50000.0f, 500000.0f, 150000.0f, 0.460845f, 80000.0f, "80 kΩ" },
    { 13, "clap_disperser_dispersion", "clap dispersion", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 14, "clap_disperser_freq", "clap dispersion freq", Cls::TweakFreq, 100.0f, 1000.0f, 400.0f, 0.63093f, 400.01f, "400 Hz" },
    { 15, "clap_disperser_q", "clap dispersion q", Cls::Base, 0.1f, 2.0f, 0.2f, 0.235409f, 0.2f, "0.200" },
    { 16, "clap_exciter_mix", "clap exciter", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.25f, "25%" },
    { 17, "clap_exciter_tone", "clap exciter tone", Cls::TweakFreq, 20.0f, 20000.0f, 2000.0f, 0.299851f, 1200.0f, "1.20k" },
    { 18, "clap_exciter_drive", "clap exciter drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 19, "clap_exciter_depth", "clap exciter depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.33f, "33%" },
    { 20, "clap_sat_saturation", "clap saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 21, "clap_sat_bassboost", "clap saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 22, "clap_sat_bias", "clap saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 1.0f, "100%" },
    // The compressor comes before the transient shaper in the host's order.
    { 23, "clap_compressor_amount", "clap compression", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.1f, "10%" },
    { 24, "clap_compressor_speed", "clap compression env", Cls::TweakTimeMs, 1.0f, 100.0f, 25.0f, 0.489142f, 10.0f, "10 ms" },
    { 25, "clap_compressor_ratio", "clap compression ratio", Cls::TweakRatio, 1.0f, 20.0f, 4.0f, 0.375521f, 4.5f, "4.5 : 1" },
    { 26, "clap_transients_trans", "clap transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 27, "clap_transients_pump", "clap transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 28, "clap_transients_speed", "clap transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 29, "clap_filter_lpf_freq_hz", "clap filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.429606f, 20000.0f, "20.00k" },
    { 30, "clap_filter_hpf_freq_hz", "clap filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.429606f, 20.0f, "20 Hz" },
    { 31, "clap_filter_resonance", "clap filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    // The mixer strip, walked in place.
    { 32, "clap_mixer_gain", "clap gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 33, "clap_mixer_pan", "clap pan", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 56, "clap_mixer_dkCrash", "clap duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

struct ClapParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    vamba::dsp::ClapParams clap { &root };
    // Walked once per test, in host order, so params[i] lines up with the row at position i.
    std::vector<juce::RangedAudioParameter*> params = walk (clap);
};

TEST_F (ClapParamsTest, RegistersThirtyTwoParametersThenTheMixerStrip)
{
    // 57 parameters in all, so the strip spans positions 32 to 56.
    EXPECT_EQ (params.size(), 32u + 25u);
    expect_unique_identifiers (params);

    // The mixer is the set's only group, inserted at position 32, after every parameter of the
    // set's own.
    const auto entries = own_entries (clap);
    EXPECT_EQ (entries.parameter_ids.size(), 32u);
    ASSERT_EQ (entries.groups.size(), 1u);
    EXPECT_EQ (entries.groups[0], &clap.mixer);
    EXPECT_EQ (entries.group_positions[0], 32u);

    // Only the strip is named; the static name gives the same "clap".
    EXPECT_TRUE (clap.getName().empty());
    EXPECT_EQ (clap.mixer.getName(), "clap");
    EXPECT_EQ (vamba::dsp::ClapParams::name.toStringView(), "clap");
}

TEST_F (ClapParamsTest, ParametersMatchTheirTable)
{
    expect_rows (params, clapRows);
}

TEST_F (ClapParamsTest, HandsAreWholeNumbers)
{
    auto& hands = *clap.numHands;
    // Shown as whole numbers, with halves going to the even neighbour as these cases require: 4.5
    // shows as 4 and 5.5 as 6.
    constexpr TextCase texts[] = { { 4.5f, "4" }, { 5.5f, "6" }, { 5.0f, "5" } };
    expect_texts (hands, texts);

    EXPECT_EQ (value_for_text (hands, "7"), 7.0f);
    // Parsing reads the leading number and ignores trailing text; "7.9" is cut down to 7, not
    // rounded up.
    EXPECT_EQ (value_for_text (hands, "7 hands"), 7.0f);
    EXPECT_EQ (value_for_text (hands, "7.9"), 7.0f);
    EXPECT_EQ (value_for_text (hands, "many"), 2.0f); // 0, limited to the range's start
}

TEST_F (ClapParamsTest, FeedbackShowsWholeKiloOhms)
{
    auto& feedback = *clap.resonatorRfb;
    // Shown in whole kilo-ohms, so 80000 displays as "80 kΩ".
    constexpr TextCase texts[] = { { 80000.0f, "80 kΩ" }, { 50000.0f, "50 kΩ" }, { 500000.0f, "500 kΩ" } };
    expect_texts (feedback, texts);

    // A k suffix, with or without the unit, multiplies the number by 1000.
    EXPECT_FLOAT_EQ (value_for_text (feedback, "120k"), 120000.0f);
    EXPECT_FLOAT_EQ (value_for_text (feedback, "120 kΩ"), 120000.0f);
    EXPECT_FLOAT_EQ (value_for_text (feedback, "120"), 50000.0f); // ohms, limited to the range's start
}

TEST_F (ClapParamsTest, HandOffsetsStartFromTheEnvelopeTable)
{
    // Each of the four offsets must start at the matching entry of ClapParams::handOffsets, the
    // defaults 1.1, 1.2, 0.985 and 1.05 listed in the table.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (clap.hands_off[i]->get(), vamba::dsp::ClapParams::handOffsets[i]) << i;
}
} // namespace clap_params_test

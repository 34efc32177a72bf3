/*
 * Checks that RimParams builds its parameters in the order the host sees them. walk flattens the
 * set into params. Each test then compares that list with the tables above, with the set's direct
 * entries, or with the members that point into it. The four capacitances are MetricParameters in
 * farads and have their own loop over capacitanceRows. The fixture puts the set under an empty
 * ParamHolder, so the parameters are counted in the set and root stays at zero. A last test builds
 * the set with no parent at all.
 */
#include <gtest/gtest.h>

#include "dsp/params/rim_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace rim_params_test
{
using namespace vamba::test;
using vamba::dsp::RimParams;

// Host order within the set. The four capacitances (9 to 12) are metric parameters, checked apart.
constexpr Row rimRows[] = {
    { 0, "rim_pitch1", "rim pitch 1", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.4f, "40%" },
    { 1, "rim_pitch2", "rim pitch 2", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.7f, "70%" },
    { 2, "rim_decay", "rim decay", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.4f, "40%" },
    { 3, "rim_snappy", "rim snappy", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 4, "rim_low_cut", "rim cutoff", Cls::Freq, 500.0f, 5000.0f, 1500.0f, 0.4608454f, 2000.0f, "2.0 kHz" },
    { 5, "rim_res_fb0", "rim resonator 1 res fb", Cls::Base, 100000.0f, 1000000.0f, 330000.0f, 0.508055f, 500010.0f, "500 kΩ" },
    { 6, "rim_res_fb1", "rim resonator 2 res fb", Cls::Base, 100000.0f, 1000000.0f, 330000.0f, 0.508055f, 300000.0f, "300 kΩ" },
    { 7, "rim_res_rg0", "rim resonator 1 res gain", Cls::Base, 500.0f, 10000.0f, 2200.0f, 0.40283713f, 5000.0f, "5.0 kΩ" },
    { 8, "rim_res_rg1", "rim resonator 2 res gain", Cls::Base, 500.0f, 10000.0f, 2200.0f, 0.40283713f, 880.0f, "880 Ω" },
    { 13, "rim_fb_cut0", "rim feedback cutoff 1", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 4000.1f, "4.00k" },
    { 14, "rim_fb_cut1", "rim feedback cutoff 2", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 4000.1f, "4.00k" },
    { 15, "rim_osc_gain0", "rim balance res 1", Cls::TweakGain, -12.0f, 12.0f, linear, 1.0f, 3.0f, "3.0 dB" },
    { 16, "rim_osc_gain1", "rim balance res 2", Cls::TweakGain, -12.0f, 12.0f, linear, 1.0f, 3.0f, "3.0 dB" },
    { 17, "rim_disperser_dispersion", "rim dispersion", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 18, "rim_disperser_freq", "rim dispersion freq", Cls::TweakFreq, 100.0f, 1000.0f, 400.0f, 0.63092977f, 400.01f, "400 Hz" },
    { 19, "rim_disperser_q", "rim dispersion q", Cls::Base, 0.1f, 2.0f, 0.2f, 0.23540892f, 0.2f, "0.200" },
    { 20, "rim_exciter_mix", "rim exciter", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 21, "rim_exciter_tone", "rim exciter tone", Cls::TweakFreq, 20.0f, 20000.0f, 2000.0f, 0.29985148f, 1000.0f, "1.00k" },
    { 22, "rim_exciter_drive", "rim exciter drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 23, "rim_exciter_depth", "rim exciter depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.33f, "33%" },
    { 24, "rim_sat_saturation", "rim saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 25, "rim_sat_bassboost", "rim saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 26, "rim_sat_bias", "rim saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 0.75f, "75%" },
    { 27, "rim_compressor_amount", "rim compression", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 28, "rim_compressor_speed", "rim compression env", Cls::TweakTimeMs, 1.0f, 100.0f, 25.0f, 0.48914248f, 20.0f, "20 ms" },
    { 29, "rim_compressor_ratio", "rim compression ratio", Cls::TweakRatio, 1.0f, 20.0f, 4.0f, 0.37552127f, 4.5f, "4.5 : 1" },
    { 30, "rim_transients_trans", "rim transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 31, "rim_transients_pump", "rim transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 32, "rim_transients_speed", "rim transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 33, "rim_filter_lpf_freq_hz", "rim filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20000.0f, "20.00k" },
    { 34, "rim_filter_hpf_freq_hz", "rim filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20.0f, "20 Hz" },
    { 35, "rim_filter_resonance", "rim filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    // The mixer strip, last.
    { 36, "rim_mixer_gain", "rim gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 37, "rim_mixer_pan", "rim pan", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 38, "rim_mixer_bus", "rim bus", Cls::Choice, 0.0f, 16.0f, linear, 1.0f, 0.0f, "main" },
    { 39, "rim_mixer_mute", "rim mute", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 40, "rim_mixer_solo", "rim solo", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 41, "rim_mixer_sends_level_1", "rim reverb level", Cls::Gain, -45.0f, 0.0f, linear, 1.0f, -45.0f, "-45dB" },
    { 42, "rim_mixer_duck_gain", "rim duck gain", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 43, "rim_mixer_dkKickA", "rim duck kick a", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 53, "rim_mixer_dkRimshot", "rim duck rimshot", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 60, "rim_mixer_dkCrash", "rim duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

// Smaller row for the capacitances. The loop below checks one fixed 1 to 9 nF range and skew for
// all four, so only position, names and default vary from row to row.
struct CapacitanceRow
{
    // Position in the walked list. These are the indexes 9 to 12 that rimRows leaves out.
    size_t index;
    const char* id;
    const char* name;
    // In farads. It is compared with == against FloatParameter::get(), so it must be the exact
    // float the set stores.
    float default_value;
    // Expected host text for the default: two decimals in nF.
    const char* default_text;
};

// Farads, 1 nF to 9 nF with 4 nF at the middle of travel, two decimals.
constexpr CapacitanceRow capacitanceRows[] = {
    { 9, "rim_res_c580", "rim resonator 1 cap 58", 4.7e-9f, "4.70 nF" },
    { 10, "rim_res_c581", "rim resonator 2 cap 58", 2.2e-9f, "2.20 nF" },
    { 11, "rim_res_c590", "rim resonator 1 cap 59", 4.7e-9f, "4.70 nF" },
    { 12, "rim_res_c591", "rim resonator 2 cap 59", 4.0e-9f, "4.00 nF" },
};

// gtest builds a fresh fixture for each TEST_F. Members are initialised in declaration order, so
// root exists before rim registers into it, and rim is complete before walk reads it.
struct RimParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    RimParams rim { &root };
    // Flat list in host order, with sub-groups expanded in place. Every index used in these tests
    // is an index into this vector.
    std::vector<juce::RangedAudioParameter*> params = walk (rim);
};

TEST_F (RimParamsTest, RegistersOwnParametersEffectsThenTheStrip)
{
    // 61 is the 36 own parameters plus the 25 of the mixer strip, which take indexes 36 to 60.
    EXPECT_EQ (rim.count(), 61);
    // ASSERT ends the test on a wrong size, so nothing below indexes past the end.
    ASSERT_EQ (params.size(), 61u);
    expect_unique_identifiers (params);

    // Direct entries only. The mixer appears as one group entry, not as its 25 parameters.
    const auto entries = own_entries (rim);
    EXPECT_EQ (entries.parameter_ids.size(), 36u);
    ASSERT_EQ (entries.groups.size(), 1u);
    EXPECT_EQ (entries.groups[0], &rim.mixer);
    // Position 36 puts the strip after all 36 own parameters, which matches its first row at index
    // 36 in the table.
    EXPECT_EQ (entries.group_positions[0], 36u);

    // The static name is the prefix seen in the ids and names, while the set itself stays unnamed.
    // The strip takes that name, and its send and duck groups add their own word to it.
    EXPECT_EQ (std::string_view { RimParams::name }, "rim");
    EXPECT_TRUE (rim.getName().empty());
    EXPECT_EQ (rim.mixer.getName(), "rim");
    EXPECT_EQ (rim.mixer.sends.getName(), "rim Send");
    EXPECT_EQ (rim.mixer.duck.getName(), "rim Duck");
    // rim was built with root as its parent, yet nothing was registered into root.
    EXPECT_EQ (root.count(), 0);
}

TEST_F (RimParamsTest, ParametersMatchTheTable)
{
    // Each row holds its own index into params, so the table can jump: past the capacitances and
    // over most of the duck switches.
    expect_rows (params, rimRows);

    for (const auto& row : capacitanceRows)
    {
        // Tags any failure in this iteration with the capacitance id.
        SCOPED_TRACE (row.id);
        auto& param = *params[row.index];
        // typeid compares the exact dynamic type, so a subclass of MetricParameter would fail this
        // check.
        EXPECT_EQ (typeid (param), typeid (chowdsp::MetricParameter));
        EXPECT_EQ (id_of (param), row.id);
        EXPECT_EQ (param.getName (1024), row.name);
        const auto& range = param.getNormalisableRange();
        EXPECT_EQ (range.start, 1.0e-9f);
        EXPECT_EQ (range.end, 9.0e-9f);
        // A zero interval means the value is continuous, with no snapping to steps.
        EXPECT_EQ (range.interval, 0.0f);
        EXPECT_FALSE (range.symmetricSkew);
        // The skew must put 4 nF at half travel: (4 − 1) / (9 − 1) = 0.375, and ln 0.5 / ln 0.375
        // ≈ 0.7067. The next check pins that same value to a literal.
        EXPECT_FLOAT_EQ (range.skew, skew_for_centre (1.0e-9f, 9.0e-9f, 4.0e-9f));
        EXPECT_NEAR (range.skew, 0.7066951f, 5.0e-6f);
        // A dynamic_cast to a reference throws std::bad_cast instead of returning null, and gtest
        // reports that as a failure.
        EXPECT_EQ (dynamic_cast<chowdsp::FloatParameter&> (param).get(), row.default_value);
        EXPECT_EQ (param.getCurrentValueAsText(), row.default_text);
    }
}

TEST_F (RimParamsTest, MembersReferToTheRegisteredParameters)
{
    // Each member's get() must be the very pointer the walk found, so reading a member reads the
    // registered parameter.
    EXPECT_EQ (params[0], rim.pitch1.get());
    EXPECT_EQ (params[3], rim.snappy.get());
    EXPECT_EQ (params[4], rim.lowCut.get());
    EXPECT_EQ (params[5], rim.resonatorRfb[0].get());
    EXPECT_EQ (params[6], rim.resonatorRfb[1].get());
    EXPECT_EQ (params[8], rim.resonatorRg[1].get());
    // Index 10 is C58[1] and 11 is C59[0]. The capacitances register by kind, both C58 then both
    // C59, not resonator by resonator.
    EXPECT_EQ (params[10], rim.resonatorC58[1].get());
    EXPECT_EQ (params[11], rim.resonatorC59[0].get());
    EXPECT_EQ (params[14], rim.feedbackCutoff[1].get());
    EXPECT_EQ (params[16], rim.oscGain[1].get());
    EXPECT_EQ (params[17], rim.effects.disperser.dispersion.get());
    EXPECT_EQ (params[27], rim.effects.compressor.amount.get());
    EXPECT_EQ (params[30], rim.effects.transients.trans.get());
    // Every member listed reports is_owned() false: the members point at parameters whose storage
    // lies elsewhere.
    for (bool owned : { rim.snappy.is_owned(), rim.resonatorRfb[1].is_owned(), rim.resonatorC59[1].is_owned(),
                        rim.oscGain[0].is_owned(), rim.effects.disperser.q.is_owned(), rim.effects.filter.resonance.is_owned() })
        EXPECT_FALSE (owned);
}

TEST_F (RimParamsTest, GainResistanceShowsADecimalOnlyBetweenOneAndNinePointNineKiloOhms)
{
    // Below 1 kΩ the text shows whole ohms unless there is a fraction, so 999.5 keeps it. From
    // 1000 it shows one decimal in kΩ. From 9950 up it shows whole kΩ, and 9950 itself reads "9
    // kΩ".
    constexpr TextCase texts[] = {
        { 500.0f, "500 Ω" },   { 880.0f, "880 Ω" },   { 999.0f, "999 Ω" },   { 999.5f, "999.5 Ω" }, { 1000.0f, "1.0 kΩ" },
        { 5000.0f, "5.0 kΩ" }, { 9900.0f, "9.9 kΩ" }, { 9950.0f, "9 kΩ" },   { 10000.0f, "10 kΩ" },
    };
    // Both resonators must format identically.
    for (auto& rg : rim.resonatorRg)
        expect_texts (*rg, texts);
    // Parsing scales the kΩ suffix, so "5.5 kΩ" gives 5500. A plain ohm text parses as is.
    EXPECT_NEAR (value_for_text (*rim.resonatorRg[0], "5.5 kΩ"), 5500.0f, 0.01f);
    EXPECT_NEAR (value_for_text (*rim.resonatorRg[0], "880 Ω"), 880.0f, 0.01f);
}

TEST_F (RimParamsTest, FeedbackResistanceShowsWholeKiloOhmsOverItsRange)
{
    // Whole kΩ across the range. 500010 reads "500 kΩ", and the top of the range switches to "1
    // MΩ".
    constexpr TextCase texts[] = { { 100000.0f, "100 kΩ" }, { 330000.0f, "330 kΩ" }, { 500010.0f, "500 kΩ" }, { 1000000.0f, "1 MΩ" } };
    for (auto& rfb : rim.resonatorRfb)
        expect_texts (*rfb, texts);
    // A bare k suffix and an MΩ value both parse: "330k" gives 330000 and "0.5 MΩ" gives 500000.
    EXPECT_NEAR (value_for_text (*rim.resonatorRfb[1], "330k"), 330000.0f, 0.1f);
    EXPECT_NEAR (value_for_text (*rim.resonatorRfb[1], "0.5 MΩ"), 500000.0f, 0.1f);
}

TEST (RimParamsWithoutParent, BuildsOnAnArenaOfItsOwn)
{
    // With a null parent the set still yields all 61 parameters in the same order. The walk ends
    // at the strip's last duck switch, index 60 in the table.
    RimParams rim { nullptr };
    EXPECT_EQ (rim.count(), 61);
    EXPECT_EQ (walk (rim).back()->getParameterID(), "rim_mixer_dkCrash");
}
} // namespace rim_params_test

/*
 * Checks the block voice's parameter set against a table: 25 parameters of its own, followed by
 * the 25 of its mixer strip, registered in host order with unique identifiers. Each row gives
 * position, identifier, name, class, range, the value at half travel, skew, default and default
 * text. The skew follows from that middle value: for block_freq, log(0.5) / log((500 − 100) /
 * (2000 − 100)) ≈ 0.44485, the listed skew, while rows marked linear carry a skew of 1. The
 * fixture builds the set under a fresh ParamHolder and walks it once into params, which every test
 * indexes.
 */
#include <gtest/gtest.h>

#include "dsp/params/block_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace block_params_test
{
using namespace vamba::test;

// Host order: decay ahead of cutoff among the main controls, the compressor ahead of the transient
// shaper, the strip last.
constexpr Row blockRows[] = {
    { 0, "block_freq", "block frequency", Cls::Freq, 100.0f, 2000.0f, 500.0f, 0.44485423f, 1500.01f, "1.5 kHz" },
    { 1, "block_fb", "block resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.7f, "70%" },
    { 2, "block_decay", "block decay", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.72f, "72%" },
    { 3, "block_cutoff", "block cutoff", Cls::Freq, 200.0f, 2000.0f, 600.0f, 0.46084541f, 450.0f, "450 Hz" },
    { 4, "block_tone", "block tone", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.7f, "70%" },
    { 5, "block_pulse_width", "block pulse width", Cls::TweakTimeMs, 0.1f, 10.0f, 1.0f, 0.28906482f, 2.0f, "2.0 ms" },
    { 6, "block_disperser_dispersion", "block dispersion", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 7, "block_disperser_freq", "block dispersion freq", Cls::TweakFreq, 100.0f, 1000.0f, 400.0f, 0.63092977f, 500.01f, "500 Hz" },
    { 8, "block_disperser_q", "block dispersion q", Cls::Base, 0.1f, 2.0f, 0.2f, 0.23540892f, 0.50001f, "0.500" },
    { 9, "block_exciter_mix", "block exciter", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.25f, "25%" },
    { 10, "block_exciter_tone", "block exciter tone", Cls::TweakFreq, 20.0f, 20000.0f, 2000.0f, 0.29985148f, 800.0f, "800 Hz" },
    { 11, "block_exciter_drive", "block exciter drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 12, "block_exciter_depth", "block exciter depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.3f, "30%" },
    { 13, "block_sat_saturation", "block saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 14, "block_sat_bassboost", "block saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 15, "block_sat_bias", "block saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 0.01f, "1%" },
    { 16, "block_compressor_amount", "block compression", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.25f, "25%" },
    { 17, "block_compressor_speed", "block compression env", Cls::TweakTimeMs, 1.0f, 100.0f, 25.0f, 0.48914248f, 12.01f, "12 ms" },
    { 18, "block_compressor_ratio", "block compression ratio", Cls::TweakRatio, 1.0f, 20.0f, 4.0f, 0.37552127f, 4.5f, "4.5 : 1" },
    { 19, "block_transients_trans", "block transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 1.0f, "100%" },
    { 20, "block_transients_pump", "block transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 21, "block_transients_speed", "block transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 22, "block_filter_lpf_freq_hz", "block filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20000.0f, "20.00k" },
    { 23, "block_filter_hpf_freq_hz", "block filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20.0f, "20 Hz" },
    { 24, "block_filter_resonance", "block filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 25, "block_mixer_gain", "block gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 27, "block_mixer_bus", "block bus", Cls::Choice, 0.0f, 16.0f, linear, 1.0f, 0.0f, "main" },
    { 28, "block_mixer_mute", "block mute", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 30, "block_mixer_sends_level_1", "block reverb level", Cls::Gain, -45.0f, 0.0f, linear, 1.0f, -45.0f, "-45dB" },
    { 48, "block_mixer_dkBlock", "block duck block", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 49, "block_mixer_dkCrash", "block duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

struct BlockParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    vamba::dsp::BlockParams block { &root };
    // The tests index params by the same positions as the table's first column; positions left out
    // of the table, such as 26 and 29, are not checked row by row.
    std::vector<juce::RangedAudioParameter*> params = walk (block);
};

TEST_F (BlockParamsTest, RegistersTwentyFiveParametersThenTheMixerStrip)
{
    // count() includes the strip: 25 of the set's own parameters plus the 25 in the mixer group.
    EXPECT_EQ (block.count(), 25 + 25);
    EXPECT_EQ (params.size(), 50u);
    expect_unique_identifiers (params);

    // own_entries lists only what the set registers directly: its 25 parameter ids and the mixer
    // as its single group, inserted at position 25, after all of them.
    const auto entries = own_entries (block);
    EXPECT_EQ (entries.parameter_ids.size(), 25u);
    ASSERT_EQ (entries.groups.size(), 1u);
    EXPECT_EQ (entries.groups[0], &block.mixer);
    EXPECT_EQ (entries.group_positions[0], 25u);

    // The set itself is unnamed; only the strip carries the voice's name.
    EXPECT_TRUE (block.getName().empty());
    EXPECT_EQ (block.mixer.getName(), "block");
}

TEST_F (BlockParamsTest, ParametersMatchTheTable)
{
    expect_rows (params, blockRows);
}

TEST_F (BlockParamsTest, MembersReferToTheRegisteredParameters)
{
    // Each member must point at the very parameter walked at its table position, so the members
    // and the host order agree.
    EXPECT_EQ (params[2], block.decay.get());
    EXPECT_EQ (params[3], block.cutoff.get());
    EXPECT_EQ (params[16], block.effects.compressor.amount.get());
    EXPECT_EQ (params[19], block.effects.transients.trans.get());
    EXPECT_FALSE (block.freq.is_owned());
    EXPECT_FALSE (block.effects.disperser.q.is_owned());
}

TEST_F (BlockParamsTest, FixedRangesMapDecayAndTone)
{
    // damping_range runs from 0.01 to 1 with 0.25 at half travel, so its skew is log(0.5) /
    // log((0.25 − 0.01) / 0.99) ≈ 0.48914.
    EXPECT_NEAR (block.damping_range.convertFrom0to1 (0.0f), 0.01f, 1.0e-7f);
    EXPECT_NEAR (block.damping_range.convertFrom0to1 (0.5f), 0.25f, 1.0e-6f);
    EXPECT_FLOAT_EQ (block.damping_range.convertFrom0to1 (1.0f), 1.0f);
    EXPECT_NEAR (block.damping_range.skew, 0.48914245f, 1.0e-7f);

    // tone_range runs from 0.05 to 10 with 1 at half travel: log(0.5) / log(0.95 / 9.95) ≈
    // 0.29510.
    EXPECT_NEAR (block.tone_range.convertFrom0to1 (0.0f), 0.05f, 1.0e-7f);
    EXPECT_NEAR (block.tone_range.convertFrom0to1 (0.5f), 1.0f, 1.0e-5f);
    EXPECT_FLOAT_EQ (block.tone_range.convertFrom0to1 (1.0f), 10.0f);
    EXPECT_NEAR (block.tone_range.skew, 0.29509869f, 1.0e-7f);

    for (const auto* range : { &block.damping_range, &block.tone_range })
    {
        // An interval of 0 keeps the ranges continuous, and with symmetricSkew false the skew
        // bends the whole span instead of mirroring it about the middle.
        EXPECT_EQ (range->interval, 0.0f);
        EXPECT_FALSE (range->symmetricSkew);
    }
}

TEST_F (BlockParamsTest, DispersionQShowsThreeDecimals)
{
    constexpr TextCase cases[] = { { 0.5f, "0.500" }, { 2.0f, "2.000" } };
    expect_texts (*block.effects.disperser.q, cases);
    EXPECT_FLOAT_EQ (value_for_text (*block.effects.disperser.q, "1.25"), 1.25f);
    // Parsed text beyond the range is limited to its end, so "7" gives 2.
    EXPECT_FLOAT_EQ (value_for_text (*block.effects.disperser.q, "7"), 2.0f);
}
} // namespace block_params_test

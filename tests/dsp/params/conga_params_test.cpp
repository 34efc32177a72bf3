/*
 * Checks that the two conga parameter sets register their parameters in one fixed host order, with
 * the expected ranges, defaults and texts. The sets come from one template in Low and High mode.
 * walk flattens a set into that order, and expect_shape checks the layout both modes share.
 * expect_rows compares each walked list with its table; every row starts with its position, so a
 * table can skip the pulse resistance at position 5, which expect_pulse_resistance checks instead.
 * Further tests cover the fixed circuit ranges, the resistor texts, reset, and building a set with
 * no parent.
 */
#include <gtest/gtest.h>

#include "dsp/params/conga_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace conga_params_test
{
using namespace vamba::test;
using vamba::dsp::CongaMode;
using CongaLow = vamba::dsp::CongaParams<CongaMode::Low>;
using CongaHigh = vamba::dsp::CongaParams<CongaMode::High>;

// Host order within each set. The pulse resistance (index 5) is a metric parameter, checked apart.
constexpr Row congaLowRows[] = {
    { 0, "cong_low_pitch", "conga low pitch", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.15f, "15%" },
    { 1, "cong_low_decay", "conga low decay", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.7f, "70%" },
    { 2, "cong_low_bite", "conga low slap", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 3, "cong_low_tone", "conga low tone", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.3f, "30%" },
    { 4, "cong_low_pulse_cutoff", "conga low pulse cutoff", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 6, "cong_low_pitch_low", "conga low pitch low", Cls::TweakFreq, 220.0f, 1000.0f, 500.0f, 0.67656833f, 250.01f, "250 Hz" },
    { 7, "cong_low_pitch_high", "conga low pitch high", Cls::TweakFreq, 1000.0f, 4000.0f, 2000.0f, 0.63092977f, 2000.0f, "2.00k" },
    { 8, "cong_low_res_rfb", "conga low resonator res fb", Cls::Base, 100000.0f, 850000.0f, 400000.0f, 0.7564708f, 850000.0f, "850 kΩ" },
    { 9, "cong_low_attack", "conga low pulse attack", Cls::TweakTimeMs, 0.0f, 5.0f, 1.0f, 0.43067655f, 0.0f, "0 ms" },
    { 10, "cong_low_exciter_mix", "conga low exciter", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.3f, "30%" },
    { 11, "cong_low_exciter_tone", "conga low exciter tone", Cls::TweakFreq, 20.0f, 20000.0f, 2000.0f, 0.29985148f, 1100.0f, "1.10k" },
    { 12, "cong_low_exciter_drive", "conga low exciter drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 13, "cong_low_exciter_depth", "conga low exciter depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.3f, "30%" },
    { 14, "cong_low_sat_amount", "conga low drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.05f, "5%" },
    { 15, "cong_low_sat_saturation", "conga low saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 16, "cong_low_sat_bassboost", "conga low saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 17, "cong_low_sat_bias", "conga low saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 0.01f, "1%" },
    { 18, "cong_low_compressor_amount", "conga low compression", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.4f, "40%" },
    { 19, "cong_low_compressor_speed", "conga low compression env", Cls::TweakTimeMs, 1.0f, 100.0f, 25.0f, 0.48914248f, 18.0f, "18 ms" },
    { 20, "cong_low_compressor_ratio", "conga low compression ratio", Cls::TweakRatio, 1.0f, 20.0f, 4.0f, 0.37552127f, 4.5f, "4.5 : 1" },
    { 21, "cong_low_transients_trans", "conga low transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 22, "cong_low_transients_pump", "conga low transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 23, "cong_low_transients_speed", "conga low transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 24, "cong_low_filter_lpf_freq_hz", "conga low filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20000.0f, "20.00k" },
    { 25, "cong_low_filter_hpf_freq_hz", "conga low filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20.0f, "20 Hz" },
    { 26, "cong_low_filter_resonance", "conga low filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    // The mixer strip, last.
    { 27, "cong_low_mixer_gain", "conga low gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 28, "cong_low_mixer_pan", "conga low pan", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 29, "cong_low_mixer_bus", "conga low bus", Cls::Choice, 0.0f, 16.0f, linear, 1.0f, 0.0f, "main" },
    { 30, "cong_low_mixer_mute", "conga low mute", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 31, "cong_low_mixer_solo", "conga low solo", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 32, "cong_low_mixer_sends_level_1", "conga low reverb level", Cls::Gain, -45.0f, 0.0f, linear, 1.0f, -45.0f, "-45dB" },
    { 33, "cong_low_mixer_duck_gain", "conga low duck gain", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 34, "cong_low_mixer_dkKickA", "conga low duck kick a", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 45, "cong_low_mixer_dkCongaLow", "conga low duck conga l", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 51, "cong_low_mixer_dkCrash", "conga low duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

// Side by side with the low conga: other names, and the tone starts at 0.55.
constexpr Row congaHighRows[] = {
    { 0, "cong_hi_pitch", "conga high pitch", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.15f, "15%" },
    { 1, "cong_hi_decay", "conga high decay", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.7f, "70%" },
    { 2, "cong_hi_bite", "conga high slap", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 3, "cong_hi_tone", "conga high tone", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.55f, "55%" },
    { 4, "cong_hi_pulse_cutoff", "conga high pulse cutoff", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 6, "cong_hi_pitch_low", "conga high pitch low", Cls::TweakFreq, 220.0f, 1000.0f, 500.0f, 0.67656833f, 250.01f, "250 Hz" },
    { 7, "cong_hi_pitch_high", "conga high pitch high", Cls::TweakFreq, 1000.0f, 4000.0f, 2000.0f, 0.63092977f, 2000.0f, "2.00k" },
    { 8, "cong_hi_res_rfb", "conga high resonator res fb", Cls::Base, 100000.0f, 850000.0f, 400000.0f, 0.7564708f, 850000.0f, "850 kΩ" },
    { 9, "cong_hi_attack", "conga high pulse attack", Cls::TweakTimeMs, 0.0f, 5.0f, 1.0f, 0.43067655f, 0.0f, "0 ms" },
    { 10, "cong_hi_exciter_mix", "conga high exciter", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.3f, "30%" },
    { 11, "cong_hi_exciter_tone", "conga high exciter tone", Cls::TweakFreq, 20.0f, 20000.0f, 2000.0f, 0.29985148f, 1100.0f, "1.10k" },
    { 12, "cong_hi_exciter_drive", "conga high exciter drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 13, "cong_hi_exciter_depth", "conga high exciter depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.3f, "30%" },
    { 14, "cong_hi_sat_amount", "conga high drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.05f, "5%" },
    { 15, "cong_hi_sat_saturation", "conga high saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 16, "cong_hi_sat_bassboost", "conga high saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 17, "cong_hi_sat_bias", "conga high saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 0.01f, "1%" },
    { 18, "cong_hi_compressor_amount", "conga high compression", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.4f, "40%" },
    { 19, "cong_hi_compressor_speed", "conga high compression env", Cls::TweakTimeMs, 1.0f, 100.0f, 25.0f, 0.48914248f, 18.0f, "18 ms" },
    { 20, "cong_hi_compressor_ratio", "conga high compression ratio", Cls::TweakRatio, 1.0f, 20.0f, 4.0f, 0.37552127f, 4.5f, "4.5 : 1" },
    { 21, "cong_hi_transients_trans", "conga high transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 22, "cong_hi_transients_pump", "conga high transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 23, "cong_hi_transients_speed", "conga high transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 24, "cong_hi_filter_lpf_freq_hz", "conga high filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20000.0f, "20.00k" },
    { 25, "cong_hi_filter_hpf_freq_hz", "conga high filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20.0f, "20 Hz" },
    { 26, "cong_hi_filter_resonance", "conga high filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 27, "cong_hi_mixer_gain", "conga high gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 29, "cong_hi_mixer_bus", "conga high bus", Cls::Choice, 0.0f, 16.0f, linear, 1.0f, 0.0f, "main" },
    { 32, "cong_hi_mixer_sends_level_1", "conga high reverb level", Cls::Gain, -45.0f, 0.0f, linear, 1.0f, -45.0f, "-45dB" },
    { 46, "cong_hi_mixer_dkCongaHigh", "conga high duck conga h", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 51, "cong_hi_mixer_dkCrash", "conga high duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

/** The pulse resistance: ohms with a metric prefix, one decimal, linear from 1 kΩ to 3 kΩ. */
void expect_pulse_resistance (juce::RangedAudioParameter& param, const char* id, const char* name)
{
    // The trace carries the identifier, so a failure shows whether it came from the low or the
    // high call.
    SCOPED_TRACE (id);
    // typeid compares the exact dynamic type, so a subclass of MetricParameter would also fail
    // here.
    EXPECT_EQ (typeid (param), typeid (chowdsp::MetricParameter));
    EXPECT_EQ (id_of (param), id);
    // 1024 is the largest length the name may be cut to, large enough that the full name comes
    // back for comparison.
    EXPECT_EQ (param.getName (1024), juce::String::fromUTF8 (name));
    const auto& range = param.getNormalisableRange();
    // Start 1000, end 3000, no interval and skew 1 make the range continuous and linear, so
    // normalised 0.5 maps to 2000.
    EXPECT_EQ (range.start, 1000.0f);
    EXPECT_EQ (range.end, 3000.0f);
    EXPECT_EQ (range.interval, 0.0f);
    EXPECT_EQ (range.skew, 1.0f);
    EXPECT_FALSE (range.symmetricSkew);
    // The default must sit exactly in the middle of the range. The dynamic_cast to a reference
    // throws std::bad_cast if the parameter is not a FloatParameter, which ends the test with an
    // error rather than a plain failed check.
    EXPECT_EQ (dynamic_cast<chowdsp::FloatParameter&> (param).get(), 2000.0f);
    EXPECT_EQ (param.getCurrentValueAsText(), juce::String::fromUTF8 ("2.0 kΩ"));

    // Each case pairs a plain value with the text it must show. Both ends of the range keep the
    // one decimal and the metric prefix.
    constexpr TextCase ends[] = { { 1000.0f, "1.0 kΩ" }, { 3000.0f, "3.0 kΩ" } };
    expect_texts (param, ends);
}

// Checks the layout both conga modes share, so one body serves Low and High.
template <typename Conga>
void expect_shape (Conga& conga, std::string_view name)
{
    // Every index used below is a position in this flattened host-order list.
    const auto params = walk (conga);
    // 52 is 27 parameters of the set itself plus 25 in the mixer strip.
    EXPECT_EQ (conga.count(), 52);
    // ASSERT stops the helper before params[21] and the other lookups below could read past a
    // short list.
    ASSERT_EQ (params.size(), 52u);
    expect_unique_identifiers (params);

    // 27 parameters, then the strip as the one sub-group.
    const auto entries = own_entries (conga);
    // The effect parameters count among the set's own 27 entries and have no group of their own,
    // so the mixer is the only sub-group.
    EXPECT_EQ (entries.parameter_ids.size(), 27u);
    ASSERT_EQ (entries.groups.size(), 1u);
    EXPECT_EQ (entries.groups[0], &conga.mixer);
    // Position 27 places the strip after all 27 own entries, so the strip's parameters start at
    // index 27 in the walked list, as the tables show.
    EXPECT_EQ (entries.group_positions[0], 27u);

    // The display name lives on the mixer, not on the set. The sends and duck groups add " Send"
    // and " Duck" to it.
    EXPECT_EQ (std::string_view { Conga::name }, name);
    EXPECT_TRUE (conga.getName().empty());
    EXPECT_EQ (conga.mixer.getName(), name);
    EXPECT_EQ (conga.mixer.sends.getName(), std::string (name) + " Send");
    EXPECT_EQ (conga.mixer.duck.getName(), std::string (name) + " Duck");

    // Index 5 is the pulse resistance that the tables skip. Together with the checks that follow,
    // it ties each member to its place in host order.
    EXPECT_EQ (params[5], conga.pulse_rp.get());
    EXPECT_EQ (params[8], conga.res_rfb.get());
    EXPECT_EQ (params[9], conga.attack.get());
    EXPECT_EQ (params[14], conga.effects.transistor_drive.amount.get());
    EXPECT_EQ (params[18], conga.effects.compressor.amount.get());
    EXPECT_EQ (params[21], conga.effects.transients.trans.get());
    // Every listed member, own and effect parameters alike, must report is_owned() as false.
    for (bool owned : { conga.pitch.is_owned(), conga.pulse_rp.is_owned(), conga.res_rfb.is_owned(), conga.attack.is_owned(),
                        conga.effects.transistor_drive.amount.is_owned(), conga.effects.filter.lpf_freq_hz.is_owned() })
        EXPECT_FALSE (owned);

    // EXPECT_EQ on a float demands the exact bit pattern, so any change in how this gain is
    // derived fails here.
    EXPECT_EQ (conga.effects.transistor_drive.gain, 1.2697319f);
    // The resonator feedback is shown in ohms, as its kΩ texts in the test below confirm, so this
    // flag must stay off.
    EXPECT_FALSE (conga.res_rfb->to_frequency);
}

/** A circuit range: start, end, the centre at its middle, no interval, no symmetric skew. */
void expect_circuit_range (const juce::NormalisableRange<float>& range, float start, float end, float centre, float statedSkew)
{
    // The tables' own skews are checked through expect_rows, so this helper serves the ranges kept
    // outside the parameters.
    EXPECT_EQ (range.start, start);
    EXPECT_EQ (range.end, end);
    EXPECT_EQ (range.interval, 0.0f);
    EXPECT_FALSE (range.symmetricSkew);
    // The skew is checked twice: to within a few ULPs of the skew that skew_for_centre derives,
    // and close to the literal value stated in the test. For the pulse cutoff, (3.3e-9 − 1e-9) /
    // 9e-9 ≈ 0.2556, and log 0.5 / log 0.2556 ≈ 0.508.
    EXPECT_FLOAT_EQ (range.skew, skew_for_centre (start, end, centre));
    // The tolerance is relative to the stated skew, so it stays meaningful for skews near 0.5 and
    // for skews above 8 alike.
    EXPECT_NEAR (range.skew, statedSkew, 5.0e-6f * statedSkew);
    // The tolerance scales with the span, because these ranges are tiny. For the decay range, 1e-5
    // × 1.36e-5 allows about 1.4e-10, where a fixed tolerance would accept almost anything.
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), centre, 1.0e-5f * (end - start));
}

// Low and high share one root. root is declared first, so it is built before both sets and
// destroyed after them.
struct CongaParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    CongaLow low { &root };
    CongaHigh high { &root };
};

// Runs the same layout check on both modes. Each check runs under its own trace, so a failure
// names the mode it came from.
TEST_F (CongaParamsTest, RegistersOwnParametersEffectsThenTheStrip)
{
    {
        SCOPED_TRACE ("conga low");
        expect_shape (low, "conga low");
    }
    {
        SCOPED_TRACE ("conga high");
        expect_shape (high, "conga high");
    }
    // Building both sets under root leaves root's own count at zero.
    EXPECT_EQ (root.count(), 0);
}

TEST_F (CongaParamsTest, ParametersMatchTheTables)
{
    // Each set is walked on its own, so both lists index from 0 and can be matched against their
    // tables.
    const auto lowParams = walk (low);
    const auto highParams = walk (high);
    expect_rows (lowParams, congaLowRows);
    expect_rows (highParams, congaHighRows);
    // Index 5 is checked here because the tables leave out the metric pulse resistance. Its
    // identifier ends in pulse_rp.
    expect_pulse_resistance (*lowParams[5], "cong_low_pulse_rp", "conga low pulse res");
    expect_pulse_resistance (*highParams[5], "cong_hi_pulse_rp", "conga high pulse res");
}

TEST_F (CongaParamsTest, CircuitRangesAreTheSameInBothCongas)
{
    // Every range is taken from both sets, so both modes must hold equal circuit ranges. A skew
    // above 1, such as 8.2 here, pulls the midpoint toward the end: (3.05e-5 − 1.8e-5) / 1.36e-5 ≈
    // 0.919 of the span.
    for (auto* ranges : { &low.decay_range, &high.decay_range })
        expect_circuit_range (*ranges, 1.8e-5f, 3.16e-5f, 3.05e-5f, 8.2183666f);
    for (auto* ranges : { &low.pulse_cutoff_range, &high.pulse_cutoff_range })
        expect_circuit_range (*ranges, 1.0e-9f, 1.0e-8f, 3.3e-9f, 0.50805497f);
    for (auto* ranges : { &low.tone_range, &high.tone_range })
        expect_circuit_range (*ranges, 5.0e-9f, 5.0e-8f, 1.6e-8f, 0.49202392f);
}

// The feedback resistance is shown in whole kilo-ohms, and typed values may carry a k or M prefix,
// the ohm sign, or no unit at all.
TEST_F (CongaParamsTest, ResonatorFeedbackShowsWholeKiloOhms)
{
    // 123456 must show as "123 kΩ", so the fraction of a kilo-ohm is dropped from the text.
    constexpr TextCase texts[] = { { 850000.0f, "850 kΩ" }, { 100000.0f, "100 kΩ" }, { 123456.0f, "123 kΩ" } };
    for (auto* rfb : { low.res_rfb.get(), high.res_rfb.get() })
    {
        expect_texts (*rfb, texts);
        // The midpoint of the skewed range is the table's centre of 400000.
        EXPECT_NEAR (rfb->convertFrom0to1 (0.5f), 400000.0f, 0.1f);
        for (const char* typed : { "400k", "400 kΩ", "400000" })
            EXPECT_NEAR (value_for_text (*rfb, typed), 400000.0f, 0.1f) << typed;
        // The M prefix scales by a million, so 0.5M reads as 500000.
        EXPECT_NEAR (value_for_text (*rfb, "0.5M"), 500000.0f, 0.1f);
    }
}

// setValueNotifyingHost takes normalised values, so 0.9 and 0.1 move both parameters well off
// their defaults before reset.
TEST_F (CongaParamsTest, ResetGivesBackTheNudgedDefaults)
{
    high.pitch_low->setValueNotifyingHost (0.9f);
    high.tone->setValueNotifyingHost (0.1f);
    high.reset();
    // After reset the pitch comes back to exactly 250.01, its default from the table.
    EXPECT_EQ (high.pitch_low->get(), 250.01f);
    EXPECT_EQ (high.tone->get(), 0.55f);
    // Only high was reset. Low's tone still holds its own default of 0.3, so the two sets keep
    // separate values.
    EXPECT_EQ (low.tone->get(), 0.3f);
    // Reset leaves the attack range alone: its midpoint stays at the 1 ms centre.
    EXPECT_NEAR (high.attack->convertFrom0to1 (0.5f), 1.0f, 1.0e-6f);
}

// With no parent, the set must still build all 52 parameters, ending with the last strip entry at
// position 51.
TEST (CongaParamsWithoutParent, BuildsOnAnArenaOfItsOwn)
{
    CongaLow low { nullptr };
    EXPECT_EQ (low.count(), 52);
    EXPECT_EQ (walk (low).back()->getParameterID(), "cong_low_mixer_dkCrash");
}
} // namespace conga_params_test

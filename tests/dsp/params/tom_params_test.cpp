/*
 * Checks the two tom parameter sets, TomParams instantiated for TomsMode::Low and High. They share
 * one shape: 31 own parameters followed by a 25-parameter mixer strip, with different names and
 * some different defaults. expect_shape runs the structural checks on either set, and the row
 * tables check each listed parameter. Most of the remaining tests exercise the pitch parameter's
 * to_frequency. Each call reads the pitch_low and pitch_high parameters of the same set, so it
 * tracks their changes and their modulation at once. Other tests cover texts and parsing, reset,
 * allocations during the mapping, and building with no parent.
 */
#include <gtest/gtest.h>

#include "dsp/params/tom_params.h"
#include "testing/set_parameter.h"
#include "tests/dsp/params/voice_set_rows.h"
#include "tests/support/alloc_counter.h"

namespace tom_params_test
{
using namespace vamba::test;
using vamba::dsp::TomsMode;
using TomLow = vamba::dsp::TomParams<TomsMode::Low>;
using TomHigh = vamba::dsp::TomParams<TomsMode::High>;

// Host order within each set. No default text where the host's round trip through the
// normalised value lands just below a whole number of hertz (the text cuts toward zero).
constexpr Row tomHighRows[] = {
    { 0, "tom_high_rumble", "tom high rumble", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.65f, "65%" },
    { 1, "tom_high_pitch", "tom high frequency", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.65f, "65%" },
    { 2, "tom_high_q", "tom high length", Cls::Base, 0.1f, 2.0f, 0.70710678f, 0.6075418f, 0.3f, "0.30" },
    { 3, "tom_high_sustain", "tom high sustain", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 4, "tom_high_pulse_cutoff", "tom high pulse cutoff", Cls::Freq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 3800.0f, "3.8 kHz" },
    { 5, "tom_high_pulse_width", "tom high pulse width", Cls::TweakTimeMs, 0.1f, 10.0f, 1.0f, 0.28906482f, 1.8f, "1.8 ms" },
    { 6, "tom_high_pulse_gain", "tom high pulse gain", Cls::TweakGain, -12.0f, 12.0f, linear, 1.0f, -4.0f, "-4.0 dB" },
    { 7, "tom_high_rumble_low_cut", "tom high rumble cutoff 1", Cls::TweakFreq, 50.0f, 5000.0f, 500.0f, 0.28906482f, 268.0f, "268 Hz" },
    { 8, "tom_high_rumble_high_cut", "tom high rumble cutoff 2", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 723.0f, "723 Hz" },
    { 9, "tom_high_rumble_gain", "tom high rumble gain", Cls::TweakGain, -24.0f, 24.0f, linear, 1.0f, 3.0f, "3.0 dB" },
    { 10, "tom_high_pitch_low", "tom high pitch low", Cls::TweakFreq, 50.0f, 800.0f, 200.0f, 0.43067655f, 100.0f, "100 Hz" },
    { 11, "tom_high_pitch_high", "tom high pitch high", Cls::TweakFreq, 60.0f, 1000.0f, 330.0f, 0.55564773f, 200.0f, "200 Hz" },
    { 12, "tom_high_makeup_cutoff", "tom high makeup cutoff", Cls::TweakFreq, 500.0f, 10000.0f, 2200.0f, 0.40283713f, 1000.0f, "1.00k" },
    { 13, "tom_high_makeup_gain", "tom high makeup gain", Cls::TweakGain, -12.0f, 12.0f, linear, 1.0f, 4.0f, "4.0 dB" },
    { 14, "tom_high_exciter_mix", "tom high exciter", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.25f, "25%" },
    { 15, "tom_high_exciter_tone", "tom high exciter tone", Cls::TweakFreq, 20.0f, 20000.0f, 2000.0f, 0.29985148f, 1100.0f, "1.10k" },
    { 16, "tom_high_exciter_drive", "tom high exciter drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 17, "tom_high_exciter_depth", "tom high exciter depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.35f, "35%" },
    { 18, "tom_high_sat_amount", "tom high drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.1f, "10%" },
    { 19, "tom_high_sat_saturation", "tom high saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.4f, "40%" },
    { 20, "tom_high_sat_bassboost", "tom high saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 21, "tom_high_sat_bias", "tom high saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 0.01f, "1%" },
    { 22, "tom_high_compressor_amount", "tom high compression", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.35f, "35%" },
    { 23, "tom_high_compressor_speed", "tom high compression env", Cls::TweakTimeMs, 1.0f, 100.0f, 25.0f, 0.48914248f, 14.0f, "14 ms" },
    { 24, "tom_high_compressor_ratio", "tom high compression ratio", Cls::TweakRatio, 1.0f, 20.0f, 4.0f, 0.37552127f, 4.5f, "4.5 : 1" },
    { 25, "tom_high_transients_trans", "tom high transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 1.0f, "100%" },
    { 26, "tom_high_transients_pump", "tom high transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 27, "tom_high_transients_speed", "tom high transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.3f, "30%" },
    { 28, "tom_high_filter_lpf_freq_hz", "tom high filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20000.0f, "20.00k" },
    { 29, "tom_high_filter_hpf_freq_hz", "tom high filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20.0f, "20 Hz" },
    { 30, "tom_high_filter_resonance", "tom high filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    // The mixer strip, last.
    { 31, "tom_high_mixer_gain", "tom high gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 32, "tom_high_mixer_pan", "tom high pan", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 33, "tom_high_mixer_bus", "tom high bus", Cls::Choice, 0.0f, 16.0f, linear, 1.0f, 0.0f, "main" },
    { 34, "tom_high_mixer_mute", "tom high mute", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 35, "tom_high_mixer_solo", "tom high solo", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 36, "tom_high_mixer_sends_level_1", "tom high reverb level", Cls::Gain, -45.0f, 0.0f, linear, 1.0f, -45.0f, "-45dB" },
    { 37, "tom_high_mixer_duck_gain", "tom high duck gain", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 38, "tom_high_mixer_dkKickA", "tom high duck kick a", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 45, "tom_high_mixer_dkTomLow", "tom high duck tom l", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 46, "tom_high_mixer_dkTomHigh", "tom high duck tom h", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 55, "tom_high_mixer_dkCrash", "tom high duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

// The low tom has the same shape; only names and some calibration defaults differ.
constexpr Row tomLowRows[] = {
    { 0, "tom_low_rumble", "tom low rumble", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.65f, "65%" },
    { 1, "tom_low_pitch", "tom low frequency", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.65f, "65%" },
    { 2, "tom_low_q", "tom low length", Cls::Base, 0.1f, 2.0f, 0.70710678f, 0.6075418f, 0.3f, "0.30" },
    { 3, "tom_low_sustain", "tom low sustain", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 4, "tom_low_pulse_cutoff", "tom low pulse cutoff", Cls::Freq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 3800.0f, "3.8 kHz" },
    { 5, "tom_low_pulse_width", "tom low pulse width", Cls::TweakTimeMs, 0.1f, 10.0f, 1.0f, 0.28906482f, 1.8f, "1.8 ms" },
    { 6, "tom_low_pulse_gain", "tom low pulse gain", Cls::TweakGain, -12.0f, 12.0f, linear, 1.0f, -4.0f, "-4.0 dB" },
    { 7, "tom_low_rumble_low_cut", "tom low rumble cutoff 1", Cls::TweakFreq, 50.0f, 5000.0f, 500.0f, 0.28906482f, 154.0f, "154 Hz" },
    { 8, "tom_low_rumble_high_cut", "tom low rumble cutoff 2", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 402.0f, "402 Hz" },
    { 9, "tom_low_rumble_gain", "tom low rumble gain", Cls::TweakGain, -24.0f, 24.0f, linear, 1.0f, 12.0f, "12.0 dB" },
    { 10, "tom_low_pitch_low", "tom low pitch low", Cls::TweakFreq, 50.0f, 800.0f, 200.0f, 0.43067655f, 65.0f, "65 Hz" },
    { 11, "tom_low_pitch_high", "tom low pitch high", Cls::TweakFreq, 60.0f, 1000.0f, 330.0f, 0.55564773f, 130.0f, "130 Hz" },
    { 12, "tom_low_makeup_cutoff", "tom low makeup cutoff", Cls::TweakFreq, 500.0f, 10000.0f, 2200.0f, 0.40283713f, 1000.0f, "1.00k" },
    { 13, "tom_low_makeup_gain", "tom low makeup gain", Cls::TweakGain, -12.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 14, "tom_low_exciter_mix", "tom low exciter", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.25f, "25%" },
    { 15, "tom_low_exciter_tone", "tom low exciter tone", Cls::TweakFreq, 20.0f, 20000.0f, 2000.0f, 0.29985148f, 1100.0f, "1.10k" },
    { 16, "tom_low_exciter_drive", "tom low exciter drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 17, "tom_low_exciter_depth", "tom low exciter depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.35f, "35%" },
    { 18, "tom_low_sat_amount", "tom low drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.1f, "10%" },
    { 19, "tom_low_sat_saturation", "tom low saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.4f, "40%" },
    { 20, "tom_low_sat_bassboost", "tom low saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 21, "tom_low_sat_bias", "tom low saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 0.01f, "1%" },
    { 22, "tom_low_compressor_amount", "tom low compression", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.35f, "35%" },
    { 23, "tom_low_compressor_speed", "tom low compression env", Cls::TweakTimeMs, 1.0f, 100.0f, 25.0f, 0.48914248f, 14.0f, "14 ms" },
    { 24, "tom_low_compressor_ratio", "tom low compression ratio", Cls::TweakRatio, 1.0f, 20.0f, 4.0f, 0.37552127f, 4.5f, "4.5 : 1" },
    { 25, "tom_low_transients_trans", "tom low transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 1.0f, "100%" },
    { 26, "tom_low_transients_pump", "tom low transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 27, "tom_low_transients_speed", "tom low transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.3f, "30%" },
    { 28, "tom_low_filter_lpf_freq_hz", "tom low filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20000.0f, "20.00k" },
    { 29, "tom_low_filter_hpf_freq_hz", "tom low filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20.0f, "20 Hz" },
    { 30, "tom_low_filter_resonance", "tom low filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 31, "tom_low_mixer_gain", "tom low gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 33, "tom_low_mixer_bus", "tom low bus", Cls::Choice, 0.0f, 16.0f, linear, 1.0f, 0.0f, "main" },
    { 36, "tom_low_mixer_sends_level_1", "tom low reverb level", Cls::Gain, -45.0f, 0.0f, linear, 1.0f, -45.0f, "-45dB" },
    { 45, "tom_low_mixer_dkTomLow", "tom low duck tom l", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 55, "tom_low_mixer_dkCrash", "tom low duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

// Works for either mode because it touches only members both instantiations have. The caller's
// SCOPED_TRACE tells the two runs apart.
template <typename Tom>
void expect_shape (Tom& tom, std::string_view name)
{
    // A fresh walk of this set, independent of the fixture.
    const auto params = walk (tom);
    // 56 is 31 own parameters plus the strip's 25, at indexes 31 to 55 in the tables.
    EXPECT_EQ (tom.count(), 56);
    // ASSERT stops here on a wrong size, so the indexed reads below stay in bounds.
    ASSERT_EQ (params.size(), 56u);
    expect_unique_identifiers (params);

    // 31 parameters, then the strip as the one sub-group.
    const auto entries = own_entries (tom);
    EXPECT_EQ (entries.parameter_ids.size(), 31u);
    ASSERT_EQ (entries.groups.size(), 1u);
    EXPECT_EQ (entries.groups[0], &tom.mixer);
    // Position 31 equals the number of own parameters, so the strip follows all of them with
    // nothing in between.
    EXPECT_EQ (entries.group_positions[0], 31u);

    // The static name is the one passed in, and it becomes the strip's name while the set itself
    // stays unnamed.
    EXPECT_EQ (std::string_view { Tom::name }, name);
    EXPECT_TRUE (tom.getName().empty());
    EXPECT_EQ (tom.mixer.getName(), name);

    // The holder owns what was registered; the members only refer to it.
    EXPECT_EQ (params[1], tom.pitch.get());
    // Index 12 is makeup_cutoff and 18 is the transistor drive amount. The effects start at 14 and
    // run exciter, drive, saturation, compressor, transients, filter, three parameters each except
    // the drive's one.
    EXPECT_EQ (params[12], tom.makeup_cutoff.get());
    EXPECT_EQ (params[18], tom.effects.transistor_drive.amount.get());
    EXPECT_EQ (params[22], tom.effects.compressor.amount.get());
    EXPECT_EQ (params[25], tom.effects.transients.trans.get());
    // Each listed member, across own parameters and effects, reports is_owned() false.
    for (bool owned : { tom.rumble.is_owned(), tom.pitch.is_owned(), tom.pitch_high.is_owned(), tom.makeup_gain.is_owned(),
                        tom.effects.transistor_drive.amount.is_owned(), tom.effects.filter.resonance.is_owned() })
        EXPECT_FALSE (owned);

    // Fixed values that are no parameters.
    EXPECT_EQ (tom.effects.transistor_drive.gain, 1.2697319f);
    // Plain floats compared with ==, so changing either constant in the set means changing it
    // here. The 4000 matches the centre in the filter rows.
    EXPECT_EQ (tom.effects.filter.centre_freq_hz, 4000.0f);
}

// gtest builds this fresh for each test, so parameters changed in one test never reach another.
struct TomParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    TomLow low { &root };
    // Shares root with low. Their ids differ only by prefix, which keeps them unique under one
    // holder.
    TomHigh high { &root };
};

TEST_F (TomParamsTest, RegistersOwnParametersEffectsThenTheStrip)
{
    {
        SCOPED_TRACE ("tom low");
        // The trace labels failures raised inside expect_shape with the set being checked.
        expect_shape (low, "tom low");
    }
    {
        SCOPED_TRACE ("tom high");
        expect_shape (high, "tom high");
    }
    EXPECT_EQ (root.count(), 0); // the sets do not register themselves
}

TEST_F (TomParamsTest, ParametersMatchTheTables)
{
    // Each call walks afresh. The low table lists fewer strip rows than the high one but uses the
    // same indexes.
    expect_rows (walk (low), tomLowRows);
    expect_rows (walk (high), tomHighRows);
}

TEST_F (TomParamsTest, PitchMapsBetweenPitchLowAndPitchHigh)
{
    // The ends are read as the DSP reads them, through their normalised values, so a stored 200 Hz
    // may come back a few parts in 1e7 off; the mapping itself is exact in double precision.
    constexpr double tolerance = 1.0e-4;
    // ASSERT so the test stops before calling an empty mapping.
    ASSERT_TRUE (high.pitch->to_frequency);
    // pitch_low and pitch_high default to 100 and 200 Hz on the high tom, so 0, 0.5 and 1 give
    // 100, 150 and 200.
    EXPECT_NEAR (high.pitch->to_frequency (0.0), 100.0, tolerance);
    EXPECT_NEAR (high.pitch->to_frequency (0.5), 150.0, tolerance);
    EXPECT_NEAR (high.pitch->to_frequency (1.0), 200.0, tolerance);
    EXPECT_NEAR (high.pitch->to_frequency (1.5), 250.0, tolerance); // not clamped
    // get() returns the float nearest 0.65, which is slightly below 0.65 as a double. So 100 +
    // 0.65 × 100 comes out at 164.99999761…, not 165.
    EXPECT_NEAR (high.pitch->to_frequency ((double) high.pitch->get()), 164.9999976158142, tolerance);

    // The expected values are built from the same modulated values the mapping reads, so DOUBLE_EQ
    // can hold within four ulps.
    const double lo = high.pitch_low->get_modulated_value();
    const double hi = high.pitch_high->get_modulated_value();
    // x = 1.5 checks the formula past the end as well, since nothing clamps x.
    for (double x : { 0.0, 0.25, 0.65, 1.0, 1.5 })
        EXPECT_DOUBLE_EQ (high.pitch->to_frequency (x), lo + x * (hi - lo)) << x;

    ASSERT_TRUE (low.pitch->to_frequency);
    // The low set's own pair is 65 to 130 Hz: 65 + 0.65 × 65 = 107.25.
    EXPECT_NEAR (low.pitch->to_frequency (0.65), 107.25, tolerance);
    EXPECT_NEAR (low.pitch->to_frequency (0.0), 65.0, tolerance);
    EXPECT_NEAR (low.pitch->to_frequency (1.0), 130.0, tolerance);
}

TEST_F (TomParamsTest, PitchMappingFollowsItsRangeParametersAtOnce)
{
    // Pitch low above pitch high: the frequency falls as the knob rises.
    setParameter (*high.pitch_low, 700.0f);
    setParameter (*high.pitch_high, 100.0f);
    // With 700 and 100: 700 + 0.25 × (100 − 700) = 550.
    EXPECT_NEAR (high.pitch->to_frequency (0.25), 550.0, 1.0e-3);

    // Modulation past the ends of the ranges stops at them.
    setParameter (*high.pitch_low, 100.0f);
    // The ends go back to 100 and 200 first, so only the offsets below push them out.
    setParameter (*high.pitch_high, 200.0f);
    // Offsets of +1 and −1 drive the two ends past their ranges. The reads stop at pitch_high's
    // top of 1000 Hz and pitch_low's bottom of 50 Hz, which gives 1000 at x = 1 and 50 at x = 0.
    high.pitch_high->humanize_offset = 1.0f;
    high.pitch_low->humanize_offset = -1.0f;
    EXPECT_NEAR (high.pitch->to_frequency (1.0), 1000.0, 1.0e-3);
    EXPECT_NEAR (high.pitch->to_frequency (0.0), 50.0, 1.0e-3);

    // The low tom reads its own pair only.
    EXPECT_NEAR (low.pitch->to_frequency (1.0), 130.0, 1.0e-4);
}

TEST_F (TomParamsTest, PitchMappingTakesNoMemory)
{
    // Created just before the calls, so count() covers only the mapping calls below.
    AllocationCounter counter;
    auto sum = 0.0;
    // Calls both sets at several points, including both ends.
    for (double x : { 0.0, 0.25, 0.5, 1.0 })
        sum += high.pitch->to_frequency (x) + low.pitch->to_frequency (x);
    EXPECT_EQ (counter.count(), 0u);
    // sum must be positive, which also puts every result to use.
    EXPECT_GT (sum, 0.0);
}

TEST_F (TomParamsTest, OnlyTheFrequencyParametersCarryAMapping)
{
    // The length, rumble, saturation bias and filter hi-cut have no mapping. The hi-cut is in
    // hertz, but its row is of class Base.
    EXPECT_FALSE (high.q->to_frequency);
    EXPECT_FALSE (high.rumble->to_frequency);
    EXPECT_FALSE (high.effects.saturation.bias->to_frequency);
    EXPECT_FALSE (high.effects.filter.lpf_freq_hz->to_frequency);
    EXPECT_TRUE (high.pitch_low->to_frequency);
    // pulse_cutoff's mapping returns its input unchanged: 440 in, 440 out.
    EXPECT_EQ (high.pulse_cutoff->to_frequency (440.0), 440.0);
}

TEST_F (TomParamsTest, TextsOfTheCalibrationParameters)
{
    // Below 1 ms the leading zero is dropped and two decimals are kept. At 10 ms the text shows
    // whole milliseconds.
    constexpr TextCase widthTexts[] = { { 0.1f, ".10 ms" }, { 10.0f, "10 ms" } };
    expect_texts (*high.pulse_width, widthTexts);
    constexpr TextCase qTexts[] = { { 0.3f, "0.30" } };
    expect_texts (*high.q, qTexts);
    // A bare number parses to within 1e-6 of its value.
    EXPECT_NEAR (value_for_text (*high.q, "0.7071"), 0.7071f, 1.0e-6f);
    // The q range is skewed so half travel gives 1/√2: (0.7071 − 0.1) / 1.9 ≈ 0.3195, and ln 0.5 /
    // ln 0.3195 ≈ 0.6075, the row's skew.
    EXPECT_NEAR (high.q->convertFrom0to1 (0.5f), 0.70710678f, 1.0e-6f);
    // The filter lo-cut parses a kHz suffix, so "4 kHz" becomes 4000.
    EXPECT_NEAR (value_for_text (*high.effects.filter.hpf_freq_hz, "4 kHz"), 4000.0f, 0.01f);
}

TEST_F (TomParamsTest, ResetRestoresTheDefaults)
{
    // Moves three parameters off their defaults, including pitch_high, which the pitch mapping
    // reads.
    setParameter (*high.rumble, 0.1f);
    setParameter (*high.pitch_high, 900.0f);
    setParameter (*high.makeup_gain, -10.0f);
    // reset is called on the set alone, and every listed member must return to its default.
    high.reset();

    // The defaults come from tomHighRows but follow the order of the members array, not host
    // order: makeup cutoff 1000 and gain 4 come before the rumble cutoffs. The two arrays pair by
    // index and must stay the same length.
    const float defaults[] = { 0.65f, 0.65f, 0.3f, 0.5f, 3800.0f, 1.8f, -4.0f, 1000.0f, 4.0f, 268.0f, 723.0f, 3.0f, 100.0f, 200.0f };
    const vamba::FloatParameterBase* members[] = { high.rumble.get(), high.pitch.get(), high.q.get(), high.sustain.get(),
                                                   high.pulse_cutoff.get(), high.pulse_width.get(), high.pulse_gain.get(),
                                                   high.makeup_cutoff.get(), high.makeup_gain.get(), high.rumble_low_cut.get(),
                                                   high.rumble_high_cut.get(), high.rumble_gain.get(), high.pitch_low.get(),
                                                   high.pitch_high.get() };
    // Reset sets the normalised default, so a skewed value may come back an ulp or two off.
    for (size_t i = 0; i < std::size (defaults); ++i)
        EXPECT_FLOAT_EQ (members[i]->get(), defaults[i]) << members[i]->getParameterID();
}

TEST (TomParamsWithoutParent, BuildsOnAnArenaOfItsOwn)
{
    // No parent: all 56 parameters exist, and the mapping still reads this set's own 100 to 200 Hz
    // pair, giving 150 at half.
    TomHigh high { nullptr };
    EXPECT_EQ (high.count(), 56);
    EXPECT_NEAR (high.pitch->to_frequency (0.5), 150.0, 1.0e-4);
}
} // namespace tom_params_test

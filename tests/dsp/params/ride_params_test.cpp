/*
 * Checks the ride voice set: 29 float parameters of its own, an unnamed one-parameter repitch
 * group registered fourth and a 25-parameter mixer strip last, for 55 in the walk. Its row table,
 * entry positions, member pointers, the bell level range and the texts and typed readings of
 * several parameters are tested against a set built under a root holder, and once more with no
 * parent. The set leaves the root empty, and members refer to parameters that the holders own.
 */
#include <gtest/gtest.h>

#include "dsp/params/ride_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace ride_params_test
{
using namespace vamba::test;
using vamba::dsp::RideParams;

// Host order within the set (registration order; the repitch group and the strip walked in place).
// Skews not printed beside a row are log(0.5) / log((c - start) / (end - start)) of its centre.
constexpr Row rideRows[] = {
    { 0, "ride_decay", "ride length", Cls::TimeMs, 100.0f, 1500.0f, 600.0f, 0.67320718f, 580.0f, "0.58 s" },
    { 1, "ride_ring", "ride bell", Cls::Base, 0.0f, 1.0f, 0.65f, 1.6090406f, 0.5f, "50%" },
    { 2, "ride_cutoff", "ride cutoff", Cls::Freq, 1000.0f, 12000.0f, 5500.0f, 0.7754904f, 5500.0f, "5.5 kHz" },
    { 3, "ride_repitch_repitch", "ride repitch", Cls::Base, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0.00" },
    { 4, "ride_noise_cutoff", "ride noise", Cls::TweakFreq, 600.0f, 20000.0f, 4000.0f, 0.39801787f, 20000.0f, "20.00k" },
    { 5, "ride_noise_q", "ride noise q", Cls::Base, 0.5f, 5.0f, 1.0f, 0.31546488f, 1.0f, "1.00" },
    { 6, "ride_noise_level", "ride noise level", Cls::TweakGain, -24.0f, 6.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 7, "ride_ring_osc", "ride bell oscillate", Cls::TweakFreq, 1000.0f, 5000.0f, 2000.0f, 0.5f, 4600.0f, "4.60k" },
    { 8, "ride_ring_cutoff", "ride bell cutoff", Cls::TweakFreq, 200.0f, 20000.0f, 2000.0f, 0.28906483f, 2000.0f, "2.00k" },
    { 9, "ride_attack", "ride noise attack", Cls::TweakTimeMs, 0.0f, 50.0f, 5.0f, 0.30103f, 4.0001f, "4.0 ms" },
    { 10, "ride_ring_mod_ringmod", "ride ring mod", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 11, "ride_ring_mod_rate", "ride ring mod rate", Cls::TweakFreq, 1.0f, 150.0f, linear, 1.0f, 24.0f, "24 Hz" },
    { 12, "ride_ring_mod_delay", "ride ring mod delay", Cls::TweakTimeMs, 0.1f, 10.0f, 1.0f, 0.28906482f, 1.0f, "1.0 ms" },
    { 13, "ride_ring_mod_lowcut", "ride ring mod low cut", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 1000.01f, "1.00k" },
    { 14, "ride_tilt_tilt", "ride tilt", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 15, "ride_tilt_gain", "ride tilt gain", Cls::TweakGain, 0.0f, 16.0f, linear, 1.0f, 6.0f, "6.0 dB" },
    { 16, "ride_tilt_tone", "ride tilt freq", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 8000.0f, "8.00k" },
    { 17, "ride_sat_saturation", "ride saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 18, "ride_sat_bassboost", "ride saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 19, "ride_sat_bias", "ride saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 0.01f, "1%" },
    { 20, "ride_cymbal_eq_amount", "ride shape", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 21, "ride_cymbal_eq_body", "ride shape body", Cls::TweakGain, -9.0f, 9.0f, linear, 1.0f, 3.5f, "3.5 dB" },
    { 22, "ride_cymbal_eq_hard", "ride shape hard", Cls::TweakGain, -9.0f, 9.0f, linear, 1.0f, -7.0f, "-7.0 dB" },
    { 23, "ride_cymbal_eq_bright", "ride shape bright", Cls::TweakGain, -9.0f, 9.0f, linear, 1.0f, 5.5f, "5.5 dB" },
    { 24, "ride_transients_trans", "ride transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 25, "ride_transients_pump", "ride transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 26, "ride_transients_speed", "ride transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 27, "ride_filter_lpf_freq_hz", "ride filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20000.0f, "20.00k" },
    { 28, "ride_filter_hpf_freq_hz", "ride filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20.0f, "20 Hz" },
    { 29, "ride_filter_resonance", "ride filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    // The mixer strip, last.
    { 30, "ride_mixer_gain", "ride gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 31, "ride_mixer_pan", "ride pan", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 32, "ride_mixer_bus", "ride bus", Cls::Choice, 0.0f, 16.0f, linear, 1.0f, 0.0f, "main" },
    { 33, "ride_mixer_mute", "ride mute", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 34, "ride_mixer_solo", "ride solo", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 35, "ride_mixer_sends_level_1", "ride reverb level", Cls::Gain, -45.0f, 0.0f, linear, 1.0f, -45.0f, "-45dB" },
    { 36, "ride_mixer_duck_gain", "ride duck gain", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 37, "ride_mixer_dkKickA", "ride duck kick a", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 41, "ride_mixer_dkHighHatClosedA", "ride duck hat a", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 50, "ride_mixer_dkRide", "ride duck ride", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 54, "ride_mixer_dkCrash", "ride duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

// params is declared after ride so the walk sees the set fully built.
struct RideParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    RideParams ride { &root };
    std::vector<juce::RangedAudioParameter*> params = walk (ride);
};

// 55 = 29 own + 1 repitch + 25 strip. Entry positions count both parameters and groups, so repitch
// at 3 follows decay, ring and cutoff, and the strip at 30 follows 29 parameters plus that one
// group.
TEST_F (RideParamsTest, RegistersOwnParametersRepitchGroupEffectsThenTheStrip)
{
    EXPECT_EQ (ride.count(), 55);
    ASSERT_EQ (params.size(), 55u);
    expect_unique_identifiers (params);

    // 29 float parameters and two sub-groups: repitch fourth, the strip last.
    const auto entries = own_entries (ride);
    EXPECT_EQ (entries.parameter_ids.size(), 29u);
    ASSERT_EQ (entries.groups.size(), 2u);
    EXPECT_EQ (entries.groups[0], &ride.repitch);
    EXPECT_EQ (entries.group_positions[0], 3u);
    EXPECT_EQ (entries.groups[1], &ride.mixer);
    EXPECT_EQ (entries.group_positions[1], 30u);

    EXPECT_EQ (std::string_view { RideParams::name }, "ride");
    EXPECT_TRUE (ride.getName().empty());
    EXPECT_TRUE (ride.repitch.getName().empty());
    EXPECT_EQ (ride.mixer.getName(), "ride");
    EXPECT_EQ (ride.mixer.sends.getName(), "ride Send");
    EXPECT_EQ (ride.mixer.duck.getName(), "ride Duck");
    // Building the set leaves the root's count at zero, so adding it to a holder is a separate
    // step.
    EXPECT_EQ (root.count(), 0); // the set does not register itself
}

// Centre skews follow the formula above the table; ride_attack centres 5 in 0..50, and log(0.5) /
// log(5 / 50) = -0.6931 / -2.3026 = 0.30103, its row's skew.
TEST_F (RideParamsTest, ParametersMatchTheTable)
{
    expect_rows (params, rideRows);
}

TEST_F (RideParamsTest, MembersReferToTheRegisteredParameters)
{
    // Because repitch holds a single parameter, walk positions past 3 line up with row positions,
    // so params[4] is noise_cutoff.
    EXPECT_EQ (params[0], ride.decay.get());
    EXPECT_EQ (params[1], ride.ring.get());
    EXPECT_EQ (params[2], ride.cutoff.get());
    EXPECT_EQ (params[3], ride.repitch.repitch.get());
    EXPECT_EQ (params[4], ride.noise_cutoff.get());
    EXPECT_EQ (params[5], ride.noise_q.get());
    EXPECT_EQ (params[6], ride.noise_level.get());
    EXPECT_EQ (params[7], ride.ring_osc.get());
    EXPECT_EQ (params[8], ride.ring_cutoff.get());
    EXPECT_EQ (params[9], ride.attack.get());
    EXPECT_EQ (params[12], ride.effects.ring_mod.delay.get());
    EXPECT_EQ (params[13], ride.effects.ring_mod.lowcut.get());
    EXPECT_EQ (params[19], ride.effects.saturation.bias.get());
    EXPECT_EQ (params[20], ride.effects.cymbal_eq.amount.get());
    EXPECT_EQ (params[29], ride.effects.filter.resonance.get());
    EXPECT_EQ (params[30], ride.mixer.gain.get());

    // The holders own what was registered; the members only refer to it.
    for (bool owned : { ride.decay.is_owned(), ride.ring.is_owned(), ride.attack.is_owned(), ride.ring_cutoff.is_owned(),
                        ride.repitch.repitch.is_owned(), ride.effects.cymbal_eq.bright.is_owned(),
                        ride.effects.filter.hpf_freq_hz.is_owned(), ride.mixer.gain.is_owned() })
        EXPECT_FALSE (owned);
}

// The skew puts the middle of the travel at -36 dB: (-36 + 100) / (-24 + 100) = 64 / 76 = 0.8421,
// and log(0.5) / log(0.8421) = 4.0334.
TEST_F (RideParamsTest, BellLevelRangeRunsInDecibels)
{
    const auto& range = ride.ring_level_range;
    EXPECT_EQ (range.start, -100.0f);
    EXPECT_EQ (range.end, -24.0f);
    EXPECT_EQ (range.interval, 0.0f);
    EXPECT_FALSE (range.symmetricSkew);
    EXPECT_FLOAT_EQ (range.skew, skew_for_centre (-100.0f, -24.0f, -36.0f));
    EXPECT_NEAR (range.skew, 4.0334373f, 1.0e-5f);

    EXPECT_EQ (range.convertFrom0to1 (0.0f), -100.0f);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), -36.0f, 1.0e-4f);
    EXPECT_EQ (range.convertFrom0to1 (1.0f), -24.0f);
}

// ring is a base-class parameter that still shows percent, and 0.999 shows as 99%, not rounded up
// to 100%; noise_q shows two decimals.
TEST_F (RideParamsTest, BellAndNoiseQKeepTheirOwnTexts)
{
    constexpr TextCase ringTexts[] = { { 0.0f, "0%" }, { 0.5f, "50%" }, { 0.999f, "99%" }, { 1.0f, "100%" } };
    expect_texts (*ride.ring, ringTexts);
    EXPECT_FLOAT_EQ (value_for_text (*ride.ring, "50%"), 0.5f);

    constexpr TextCase qTexts[] = { { 0.5f, "0.50" }, { 1.0f, "1.00" }, { 5.0f, "5.00" } };
    expect_texts (*ride.noise_q, qTexts);
    EXPECT_FLOAT_EQ (value_for_text (*ride.noise_q, "1.00"), 1.0f);

    // Mapping functions only where the unit class installs one.
    EXPECT_FALSE (ride.ring->to_frequency);
    EXPECT_FALSE (ride.noise_q->to_frequency);
    EXPECT_FALSE (ride.repitch.repitch->to_frequency);
    EXPECT_TRUE (ride.cutoff->to_frequency);
    EXPECT_TRUE (ride.ring_osc->to_frequency);
}

// Both cutoffs read 4000 from "4k", "4kHz" or a plain "4000".
TEST_F (RideParamsTest, CutOffsReadTypedFrequencies)
{
    for (auto* cut : { ride.effects.filter.lpf_freq_hz.get(), ride.effects.filter.hpf_freq_hz.get() })
        for (const char* typed : { "4k", "4kHz", "4000" })
            EXPECT_NEAR (value_for_text (*cut, typed), 4000.0f, 0.01f) << typed;

    // Hertz below 1 kHz, two decimals with k above it, so 4000 shows as 4.00k.
    constexpr TextCase hiCutTexts[] = { { 20000.0f, "20.00k" }, { 999.0f, "999 Hz" }, { 4000.0f, "4.00k" } };
    expect_texts (*ride.effects.filter.lpf_freq_hz, hiCutTexts);
    // -36 is the strip gain's range start and shows -inf.
    constexpr TextCase gainTexts[] = { { -36.0f, "-inf" } };
    expect_texts (*ride.mixer.gain, gainTexts);
    // The bus choice range ends at 16, and index 16 is "bus 16".
    EXPECT_EQ (ride.mixer.bus->choices[16], "bus 16");
}

// Without a parent the set still builds all 55, with the strip's duck-crash switch last.
TEST (RideParamsWithoutParent, BuildsOnAnArenaOfItsOwn)
{
    RideParams ride { nullptr };
    EXPECT_EQ (ride.count(), 55);
    EXPECT_EQ (walk (ride).back()->getParameterID(), "ride_mixer_dkCrash");
}
} // namespace ride_params_test

/*
 * Checks how the closed and open hat parameter sets register with a chowdsp::ParamHolder: how many
 * parameters each adds, the host order in which walk lists them, and where the mixer strip group
 * sits among their own entries. Each table row gives a walked index, identifier, display name,
 * parameter class, range, skew, default and default text, and expect_rows compares these to the
 * walked list. The closed hat builds three parameters it never registers and keeps them as owned
 * members, while the open hat registers the same three. The tests therefore also check ownership,
 * the resonator feedback text and the attack range both sets share.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "dsp/params/hat_b_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace hat_b_params_test
{
using namespace vamba::test;
using HatB = vamba::dsp::HatBParams<vamba::dsp::HatMode::Closed>;
using HatOpen = vamba::dsp::HatBParams<vamba::dsp::HatMode::Open>;

// Hat b in host order: the depth comes after the whole mixer strip.
constexpr Row hatBRows[] = {
    { 0, "hat_b_brightness", "hat b brightness", Cls::Freq, 750.0f, 25000.0f, 5000.0f, 0.398018f, 6000.0f, "6.0 kHz" },
    { 1, "hat_b_lo_cut", "hat b cutoff", Cls::Freq, 1000.0f, 15000.0f, 2500.0f, 0.310328f, 2000.0f, "2.0 kHz" },
    { 2, "hat_b_decay", "hat b decay", Cls::TimeMs, 10.0f, 150.0f, 30.0f, 0.356207f, 38.01f, "38 ms" },
    { 3, "hat_b_pitch", "hat b repitch", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 4, "hat_b_metal_osc0", "hat b metal osc 1", Cls::TweakFreq, 100.0f, 4000.0f, 650.0f, 0.353861f, 1150.0f, "1.15k" },
    { 5, "hat_b_metal_osc1", "hat b metal osc 2", Cls::TweakFreq, 100.0f, 4000.0f, 650.0f, 0.353861f, 820.0f, "820 Hz" },
    { 6, "hat_b_metal_osc2", "hat b metal osc 3", Cls::TweakFreq, 100.0f, 4000.0f, 650.0f, 0.353861f, 317.0f, "317 Hz" },
    { 7, "hat_b_metal_osc3", "hat b metal osc 4", Cls::TweakFreq, 100.0f, 4000.0f, 650.0f, 0.353861f, 465.0f, "465 Hz" },
    { 8, "hat_b_pulse_width", "hat b pulse width", Cls::TweakTimeMs, 0.5f, 3.0f, linear, 1.0f, 0.8f, ".80 ms" },
    { 9, "hat_b_pulse_attack", "hat b pulse attack", Cls::TweakTimeMs, 0.1f, 1.5f, linear, 1.0f, 1.0f, "1.0 ms" },
    { 10, "hat_b_res_rfb", "hat b resonator feedback", Cls::Base, 10000.0f, 100000.0f, 30000.0f, 0.460845f, 75000.0f, "75.0 kΩ" },
    { 11, "hat_b_res_rmult", "hat b resonator scale", Cls::Base, 0.1f, 10.0f, 1.0f, 0.289065f, 0.6f, "0.60" },
    { 12, "hat_b_ring_mod_ringmod", "hat b ring mod", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 13, "hat_b_ring_mod_rate", "hat b ring mod rate", Cls::TweakFreq, 1.0f, 150.0f, linear, 1.0f, 35.0f, "35 Hz" },
    { 14, "hat_b_ring_mod_delay", "hat b ring mod delay", Cls::TweakTimeMs, 0.1f, 10.0f, 1.0f, 0.289065f, 0.5f, ".50 ms" },
    { 15, "hat_b_ring_mod_lowcut", "hat b ring mod low cut", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.289065f, 1000.01f, "1.00k" },
    { 16, "hat_b_exciter_mix", "hat b exciter", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.10001f, "10%" },
    { 17, "hat_b_exciter_tone", "hat b exciter tone", Cls::TweakFreq, 20.0f, 20000.0f, 2000.0f, 0.299851f, 5000.0f, "5.00k" },
    { 18, "hat_b_exciter_drive", "hat b exciter drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 19, "hat_b_exciter_depth", "hat b exciter depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.2700001f, "27%" },
    { 20, "hat_b_tilt_tilt", "hat b tilt", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 21, "hat_b_tilt_gain", "hat b tilt gain", Cls::TweakGain, 0.0f, 16.0f, linear, 1.0f, 6.0f, "6.0 dB" },
    { 22, "hat_b_tilt_tone", "hat b tilt freq", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.289065f, 4000.01f, "4.00k" },
    { 23, "hat_b_sat_saturation", "hat b saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 24, "hat_b_sat_bassboost", "hat b saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 25, "hat_b_sat_bias", "hat b saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 26, "hat_b_transients_trans", "hat b transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 27, "hat_b_transients_pump", "hat b transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 28, "hat_b_transients_speed", "hat b transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 29, "hat_b_filter_lpf_freq_hz", "hat b filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.429606f, 20000.0f, "20.00k" },
    { 30, "hat_b_filter_hpf_freq_hz", "hat b filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.429606f, 20.0f, "20 Hz" },
    { 31, "hat_b_filter_resonance", "hat b filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 32, "hat_b_mixer_gain", "hat b gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 34, "hat_b_mixer_bus", "hat b bus", Cls::Choice, 0.0f, 16.0f, linear, 1.0f, 0.0f, "main" },
    { 56, "hat_b_mixer_dkCrash", "hat b duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 57, "hat_b_fm_depth", "hat b depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
};

// The open hat in host order: attack and the balance controls come after the mixer strip.
constexpr Row hatOpenRows[] = {
    { 0, "hat_open_brightness", "hat op brightness", Cls::Freq, 750.0f, 25000.0f, 5000.0f, 0.39801788f, 7500.0f, "7.5 kHz" },
    { 1, "hat_open_lo_cut", "hat op cutoff", Cls::Freq, 1000.0f, 15000.0f, 2500.0f, 0.31032842f, 5000.0f, "5.0 kHz" },
    { 2, "hat_open_decay", "hat op decay", Cls::TimeMs, 200.0f, 1400.0f, 700.0f, 0.791744f, 850.0f, "0.85 s" },
    { 3, "hat_open_pitch", "hat op repitch", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 4, "hat_open_metal_osc0", "hat op metal osc 1", Cls::TweakFreq, 100.0f, 4000.0f, 650.0f, 0.35386074f, 1150.0f, "1.15k" },
    { 5, "hat_open_metal_osc1", "hat op metal osc 2", Cls::TweakFreq, 100.0f, 4000.0f, 650.0f, 0.35386074f, 820.0f, "820 Hz" },
    { 6, "hat_open_metal_osc2", "hat op metal osc 3", Cls::TweakFreq, 100.0f, 4000.0f, 650.0f, 0.35386074f, 317.0f, "317 Hz" },
    { 7, "hat_open_metal_osc3", "hat op metal osc 4", Cls::TweakFreq, 100.0f, 4000.0f, 650.0f, 0.35386074f, 465.0f, "465 Hz" },
    { 8, "hat_open_pulse_width", "hat op pulse width", Cls::TweakTimeMs, 0.5f, 3.0f, linear, 1.0f, 0.8f, ".80 ms" },
    { 9, "hat_open_pulse_attack", "hat op pulse attack", Cls::TweakTimeMs, 0.1f, 1.5f, linear, 1.0f, 0.700001f, ".70 ms" },
    { 10, "hat_open_res_rfb", "hat op resonator feedback", Cls::Base, 10000.0f, 100000.0f, 30000.0f, 0.4608454f, 75000.0f, "75.0 kΩ" },
    { 11, "hat_open_res_rmult", "hat op resonator scale", Cls::Base, 0.1f, 10.0f, 1.0f, 0.28906482f, 0.6f, "0.60" },
    { 12, "hat_open_ring_mod_ringmod", "hat op ring mod", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 13, "hat_open_ring_mod_rate", "hat op ring mod rate", Cls::TweakFreq, 1.0f, 150.0f, linear, 1.0f, 25.0f, "25 Hz" },
    { 14, "hat_open_ring_mod_delay", "hat op ring mod delay", Cls::TweakTimeMs, 0.1f, 10.0f, 1.0f, 0.28906482f, 0.90001f, ".90 ms" },
    { 15, "hat_open_ring_mod_lowcut", "hat op ring mod low cut", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 1000.01f, "1.00k" },
    { 16, "hat_open_exciter_mix", "hat op exciter", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.10001f, "10%" },
    { 17, "hat_open_exciter_tone", "hat op exciter tone", Cls::TweakFreq, 20.0f, 20000.0f, 2000.0f, 0.29985148f, 5000.0f, "5.00k" },
    { 18, "hat_open_exciter_drive", "hat op exciter drive", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 19, "hat_open_exciter_depth", "hat op exciter depth", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.2700001f, "27%" },
    { 20, "hat_open_tilt_tilt", "hat op tilt", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.25f, "25%" },
    { 21, "hat_open_tilt_gain", "hat op tilt gain", Cls::TweakGain, 0.0f, 16.0f, linear, 1.0f, 6.0f, "6.0 dB" },
    { 22, "hat_open_tilt_tone", "hat op tilt freq", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 4000.01f, "4.00k" },
    { 23, "hat_open_sat_saturation", "hat op saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 24, "hat_open_sat_bassboost", "hat op saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 25, "hat_open_sat_bias", "hat op saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 26, "hat_open_transients_trans", "hat op transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 27, "hat_open_transients_pump", "hat op transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 28, "hat_open_transients_speed", "hat op transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 29, "hat_open_filter_lpf_freq_hz", "hat op filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20000.0f, "20.00k" },
    { 30, "hat_open_filter_hpf_freq_hz", "hat op filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20.0f, "20 Hz" },
    { 31, "hat_open_filter_resonance", "hat op filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 32, "hat_open_mixer_gain", "hat op gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 33, "hat_open_mixer_pan", "hat op pan", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 34, "hat_open_mixer_bus", "hat op bus", Cls::Choice, 0.0f, 16.0f, linear, 1.0f, 0.0f, "main" },
    { 35, "hat_open_mixer_mute", "hat op mute", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 36, "hat_open_mixer_solo", "hat op solo", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 37, "hat_open_mixer_sends_level_1", "hat op reverb level", Cls::Gain, -45.0f, 0.0f, linear, 1.0f, -45.0f, "-45dB" },
    { 38, "hat_open_mixer_duck_gain", "hat op duck gain", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 39, "hat_open_mixer_dkKickA", "hat op duck kick a", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 45, "hat_open_mixer_dkHighHatOpen", "hat op duck hat op", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 56, "hat_open_mixer_dkCrash", "hat op duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 57, "hat_open_attack", "hat op attack", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.1f, "10%" },
    { 58, "hat_open_fm_depth", "hat op balance metal", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.4f, "40%" },
    { 59, "hat_open_bal_extra_noise", "hat op balance noise", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    // The centre lies above the middle of the range: a skew above 1.
    { 60, "hat_open_bal_cutoff", "hat op balance cutoff", Cls::TweakFreq, 4000.0f, 20000.0f, 16000.0f, 2.4094207f, 12000.0f, "12.00k" },
};

// Built by the closed hat but never registered: no host parameter, owned by the set itself.
constexpr Row hatBUnregisteredRows[] = {
    { 0, "hat_b_attack", "hat b attack", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.1f, "10%" },
    { 1, "hat_b_bal_extra_noise", "hat b balance noise", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 2, "hat_b_bal_cutoff", "hat b balance cutoff", Cls::TweakFreq, 4000.0f, 20000.0f, 16000.0f, 2.40942f, 12000.0f, "12.00k" },
};

// Both sets register into the same root. The walked lists are filled in member initialisers, which
// run in declaration order, so hatB and hatOpen are fully built before walk reads them. Each
// TEST_F gets a fresh fixture.
struct HatBParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    HatB hatB { &root };
    HatOpen hatOpen { &root };
    std::vector<juce::RangedAudioParameter*> hatBParams = walk (hatB);
    std::vector<juce::RangedAudioParameter*> hatOpenParams = walk (hatOpen);
};

TEST_F (HatBParamsTest, ClosedHatRegistersThirtyThreeParametersAndTheStrip)
{
    // The closed hat's 33 own parameters plus the 25 its mixer strip adds. count and the walked
    // list must agree on 58, and the unique-identifier check catches a strip id that collides with
    // a voice id.
    EXPECT_EQ (hatB.count(), 33 + 25);
    EXPECT_EQ (hatBParams.size(), 58u);
    expect_unique_identifiers (hatBParams);

    // own_entries looks only at the set's direct registrations: 33 parameter ids and a single
    // group, the mixer strip.
    const auto entries = own_entries (hatB);
    EXPECT_EQ (entries.parameter_ids.size(), 33u);
    ASSERT_EQ (entries.groups.size(), 1u);
    EXPECT_EQ (entries.groups[0], &hatB.mixer);
    // The strip follows the first 32 own parameters, so walk lists its 25 parameters at indices 32
    // to 56. fm_depth, the 33rd own parameter, then lands at 57.
    EXPECT_EQ (entries.group_positions[0], 32u);
    EXPECT_EQ (entries.parameter_ids.back(), "hat_b_fm_depth");

    // Only the strip carries the voice name; the set's own group name stays empty.
    EXPECT_TRUE (hatB.getName().empty());
    EXPECT_EQ (hatB.mixer.getName(), "hat b");
}

// Each row names its walked index, so gaps such as 33 or 35 to 55 are strip parameters this table
// does not list. The skew column matches JUCE's centre skew log(0.5) / log((centre − start) / (end
// − start)). For brightness, 4250 / 24250 ≈ 0.1753 and log(0.5) / log(0.1753) ≈ 0.398. Rows marked
// linear carry a skew of 1.
TEST_F (HatBParamsTest, ClosedHatParametersMatchTheTable)
{
    expect_rows (hatBParams, hatBRows);
}

TEST_F (HatBParamsTest, ClosedHatKeepsThreeMembersOutOfTheHostList)
{
    // The three members the closed hat builds but does not register. Their row indices 0 to 2 are
    // positions in this array, not in the host list.
    juce::RangedAudioParameter* const unregistered[] = { hatB.attack.get(), hatB.bal_extra_noise.get(), hatB.bal_cutoff.get() };
    expect_rows (unregistered, hatBUnregisteredRows);

    // None of them may appear among the walked parameters; the streamed id names any one that
    // does.
    for (auto* param : unregistered)
        EXPECT_EQ (std::find (hatBParams.begin(), hatBParams.end(), param), hatBParams.end()) << id_of (*param);

    // The set still owns them and deletes them itself; everything registered belongs to the group.
    EXPECT_TRUE (hatB.attack.is_owned());
    EXPECT_TRUE (hatB.bal_extra_noise.is_owned());
    EXPECT_TRUE (hatB.bal_cutoff.is_owned());
    // The counterpart checks use registered members: fm_depth, the closed hat's one own parameter
    // after the strip, and an element of the metal_osc array.
    EXPECT_FALSE (hatB.fm_depth.is_owned());
    EXPECT_FALSE (hatB.metal_osc[3].is_owned());
}

TEST_F (HatBParamsTest, OpenHatRegistersThirtySixParametersAndTheStrip)
{
    // 36 own parameters plus the same 25-parameter strip gives 61. The three extra own parameters
    // over the closed hat are attack and the two balance controls it registers.
    EXPECT_EQ (hatOpen.count(), 61);
    EXPECT_EQ (hatOpenParams.size(), 61u);
    expect_unique_identifiers (hatOpenParams);

    const auto entries = own_entries (hatOpen);
    EXPECT_EQ (entries.parameter_ids.size(), 36u);
    ASSERT_EQ (entries.groups.size(), 1u);
    // The strip again follows 32 own parameters, so attack, fm_depth and the two balance controls
    // take walked indices 57 to 60.
    EXPECT_EQ (entries.group_positions[0], 32u);

    EXPECT_TRUE (hatOpen.getName().empty());
    EXPECT_EQ (hatOpen.mixer.getName(), "hat op");
    // Inside the strip, sends and ducking are two nested groups, named from the voice name plus
    // Send and Duck.
    const auto strip = own_entries (hatOpen.mixer);
    ASSERT_EQ (strip.groups.size(), 2u);
    EXPECT_EQ (strip.groups[0]->getName(), "hat op Send");
    EXPECT_EQ (strip.groups[1]->getName(), "hat op Duck");

    // The members the closed hat keeps for itself are registered here, so none is owned; res_rfb
    // is a registered member in both sets.
    for (bool owned : { hatOpen.attack.is_owned(), hatOpen.bal_cutoff.is_owned(), hatOpen.res_rfb.is_owned() })
        EXPECT_FALSE (owned);
}

TEST_F (HatBParamsTest, OpenHatParametersMatchTheTable)
{
    // The balance cutoff row carries the one skew above 1: (16000 − 4000) / 16000 = 0.75, and
    // log(0.5) / log(0.75) ≈ 2.409.
    expect_rows (hatOpenParams, hatOpenRows);
}

TEST_F (HatBParamsTest, MembersReferToTheRegisteredParameters)
{
    // Members and walked indices must name the same objects. decay and metal_osc[0] are own
    // entries before the strip, and fm_depth and attack are the first entries after it. The
    // exciter and ring mod members, reached through effects, are flat own entries at 16 and 12.
    EXPECT_EQ (hatBParams[2], hatB.decay.get());
    EXPECT_EQ (hatBParams[4], hatB.metal_osc[0].get());
    EXPECT_EQ (hatBParams[57], hatB.fm_depth.get());
    EXPECT_EQ (hatOpenParams[57], hatOpen.attack.get());
    EXPECT_EQ (hatOpenParams[16], hatOpen.effects.exciter.mix.get());
    EXPECT_EQ (hatOpenParams[12], hatOpen.effects.ring_mod.ringmod.get());
}

TEST_F (HatBParamsTest, ResonatorFeedbackReadsInKiloOhms)
{
    // Pins the kilo-ohm text. Values up to 99000 show one decimal and values from 99010 upward
    // show none, so 99500 still reads 99 kΩ rather than 100 kΩ. Both sets must format their
    // feedback the same way.
    constexpr TextCase cases[] = {
        { 10000.0f, "10.0 kΩ" }, { 75000.0f, "75.0 kΩ" }, { 99000.0f, "99.0 kΩ" },
        { 99010.0f, "99 kΩ" },   { 99500.0f, "99 kΩ" },   { 100000.0f, "100 kΩ" },
    };
    expect_texts (*hatB.res_rfb, cases);
    expect_texts (*hatOpen.res_rfb, cases);

    // Typed text with a k suffix, with or without a space, reads as thousands; the 0.05 tolerance
    // absorbs float rounding.
    EXPECT_NEAR (value_for_text (*hatB.res_rfb, "60k"), 60000.0f, 0.05f);
    EXPECT_NEAR (value_for_text (*hatOpen.res_rfb, "75 k"), 75000.0f, 0.05f);
}

TEST_F (HatBParamsTest, OpenHatAttackRangeRunsFromOneToAHundredMilliseconds)
{
    // Both sets expose the same attack range, even though only the open hat registers attack as a
    // host parameter.
    for (const auto* hat : { &hatOpen.attack_range, &hatB.attack_range })
    {
        EXPECT_FLOAT_EQ (hat->convertFrom0to1 (0.0f), 1.0f);
        // With skew s ≈ 0.4891, the midpoint maps to 1 + 99 × 0.5^(1/s) ≈ 1 + 99 × 0.2424 ≈ 25 ms.
        EXPECT_NEAR (hat->convertFrom0to1 (0.5f), 25.0f, 1.0e-4f);
        EXPECT_FLOAT_EQ (hat->convertFrom0to1 (1.0f), 100.0f);
        // This is the centre skew for 25 within 1 to 100: log(0.5) / log(24 / 99) ≈ 0.48914. An
        // interval of 0 keeps the range continuous. Without symmetric skew, the curve runs from
        // the start of the range rather than from its middle.
        EXPECT_FLOAT_EQ (hat->skew, 0.48914248f);
        EXPECT_EQ (hat->interval, 0.0f);
        EXPECT_FALSE (hat->symmetricSkew);
    }
}
} // namespace hat_b_params_test

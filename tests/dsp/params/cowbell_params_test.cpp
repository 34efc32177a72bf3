/*
 * Checks the cowbell parameter set: 28 parameters of its own, then the 25-parameter mixer strip,
 * in the host order given by cowbellRows. The fixture walks the set once into params. The tests
 * then compare that list with the table, tie named members to their positions, and check the
 * bipolar pitch and the plain-number Q texts. A last test builds the set with no parent.
 */
#include <gtest/gtest.h>

#include "dsp/params/cowbell_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace cowbell_params_test
{
using namespace vamba::test;
using vamba::dsp::CowbellParams;

// Host order within the set. 1.25 kHz lies exactly halfway at one decimal and rounds to even;
// the ring modulator's 25 Hz comes back from the normalised value just below 25, so no text.
constexpr Row cowbellRows[] = {
    { 0, "cowbell_snappy", "cowbell snappy", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.18f, "18%" },
    { 1, "cowbell_pitch", "cowbell pitch", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 2, "cowbell_cutoff", "cowbell cutoff", Cls::Freq, 650.0f, 2000.0f, 1250.0f, 0.8547557f, 1250.0f, "1.2 kHz" },
    { 3, "cowbell_pitch_osc1", "cowbell pitch osc 1", Cls::TweakFreq, 100.0f, 4000.0f, 630.0f, 0.3472934f, 800.0f, "800 Hz" },
    { 4, "cowbell_pitch_osc2", "cowbell pitch osc 2", Cls::TweakFreq, 100.0f, 4000.0f, 630.0f, 0.3472934f, 540.0f, "540 Hz" },
    { 5, "cowbell_gain_osc1", "cowbell osc 1", Cls::Gain, -12.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 6, "cowbell_gain_osc2", "cowbell osc 2", Cls::Gain, -12.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 7, "cowbell_bpf_q", "cowbell balance bpf q", Cls::Base, 0.5f, 5.0f, 1.0f, 0.31546488f, 0.7071f, "0.71" },
    { 8, "cowbell_ring_mod_ringmod", "cowbell ring mod", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 9, "cowbell_ring_mod_rate", "cowbell ring mod rate", Cls::TweakFreq, 1.0f, 150.0f, linear, 1.0f, 25.0f, "25 Hz" },
    { 10, "cowbell_ring_mod_delay", "cowbell ring mod delay", Cls::TweakTimeMs, 0.1f, 10.0f, 1.0f, 0.28906482f, 1.0f, "1.0 ms" },
    { 11, "cowbell_ring_mod_lowcut", "cowbell ring mod low cut", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 1000.01f, "1.00k" },
    { 12, "cowbell_tilt_tilt", "cowbell tilt", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.2f, "20%" },
    { 13, "cowbell_tilt_gain", "cowbell tilt gain", Cls::TweakGain, 0.0f, 16.0f, linear, 1.0f, 6.0f, "6.0 dB" },
    { 14, "cowbell_tilt_tone", "cowbell tilt freq", Cls::TweakFreq, 100.0f, 10000.0f, 1000.0f, 0.28906482f, 4000.0f, "4.00k" },
    { 15, "cowbell_sat_saturation", "cowbell saturation", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 16, "cowbell_sat_bassboost", "cowbell saturation bass", Cls::TweakGain, 0.0f, 12.0f, linear, 1.0f, 0.0f, "0.0 dB" },
    { 17, "cowbell_sat_bias", "cowbell saturation bias", Cls::Base, 0.01f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 18, "cowbell_cymbal_eq_amount", "cowbell shape", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 19, "cowbell_cymbal_eq_body", "cowbell shape body", Cls::TweakGain, -9.0f, 9.0f, linear, 1.0f, 5.5f, "5.5 dB" },
    { 20, "cowbell_cymbal_eq_hard", "cowbell shape hard", Cls::TweakGain, -9.0f, 9.0f, linear, 1.0f, -7.0f, "-7.0 dB" },
    { 21, "cowbell_cymbal_eq_bright", "cowbell shape bright", Cls::TweakGain, -9.0f, 9.0f, linear, 1.0f, 1.5f, "1.5 dB" },
    { 22, "cowbell_transients_trans", "cowbell transient shaper transients", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 23, "cowbell_transients_pump", "cowbell transient shaper pump", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 24, "cowbell_transients_speed", "cowbell transient shaper env", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    { 25, "cowbell_filter_lpf_freq_hz", "cowbell filter hi-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20000.0f, "20.00k" },
    { 26, "cowbell_filter_hpf_freq_hz", "cowbell filter lo-cut", Cls::Base, 20.0f, 20000.0f, 4000.0f, 0.42960563f, 20.0f, "20 Hz" },
    { 27, "cowbell_filter_resonance", "cowbell filter resonance", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.5f, "50%" },
    // The mixer strip, last.
    { 28, "cowbell_mixer_gain", "cowbell gain", Cls::MixerGain, -36.0f, 12.0f, linear, 1.0f, 0.0f, "0.0dB" },
    { 29, "cowbell_mixer_pan", "cowbell pan", Cls::Percent, -1.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 30, "cowbell_mixer_bus", "cowbell bus", Cls::Choice, 0.0f, 16.0f, linear, 1.0f, 0.0f, "main" },
    { 31, "cowbell_mixer_mute", "cowbell mute", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 32, "cowbell_mixer_solo", "cowbell solo", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 33, "cowbell_mixer_sends_level_1", "cowbell reverb level", Cls::Gain, -45.0f, 0.0f, linear, 1.0f, -45.0f, "-45dB" },
    { 34, "cowbell_mixer_duck_gain", "cowbell duck gain", Cls::Percent, 0.0f, 1.0f, linear, 1.0f, 0.0f, "0%" },
    { 35, "cowbell_mixer_dkKickA", "cowbell duck kick a", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 50, "cowbell_mixer_dkCowbell", "cowbell duck cowbell", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
    { 52, "cowbell_mixer_dkCrash", "cowbell duck crash", Cls::Bool, 0.0f, 1.0f, linear, 1.0f, 0.0f, "" },
};

// One cowbell set is built under a root holder and walked once per test.
struct CowbellParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    // cowbell is declared before params, so it is fully built before walk reads it. Swapping the
    // two members would walk an unbuilt object.
    CowbellParams cowbell { &root };
    std::vector<juce::RangedAudioParameter*> params = walk (cowbell);
};

// Checks the count, the one mixer sub-group and the names.
TEST_F (CowbellParamsTest, RegistersOwnParametersEffectsThenTheStrip)
{
    // 53 is 28 own parameters plus the 25 of the strip.
    EXPECT_EQ (cowbell.count(), 53);
    ASSERT_EQ (params.size(), 53u);
    expect_unique_identifiers (params);

    const auto entries = own_entries (cowbell);
    EXPECT_EQ (entries.parameter_ids.size(), 28u);
    ASSERT_EQ (entries.groups.size(), 1u);
    EXPECT_EQ (entries.groups[0], &cowbell.mixer);
    // The strip comes after all 28 own entries, so its parameters start at index 28, matching the
    // table's "cowbell_mixer_gain" row.
    EXPECT_EQ (entries.group_positions[0], 28u);

    // The name sits on the mixer and not on the set. The sends and duck groups add a suffix to it.
    EXPECT_EQ (std::string_view { CowbellParams::name }, "cowbell");
    EXPECT_TRUE (cowbell.getName().empty());
    EXPECT_EQ (cowbell.mixer.getName(), "cowbell");
    EXPECT_EQ (cowbell.mixer.sends.getName(), "cowbell Send");
    EXPECT_EQ (cowbell.mixer.duck.getName(), "cowbell Duck");
    // Building the set leaves root's own count at zero.
    EXPECT_EQ (root.count(), 0);
}

// Each row gives its position, so the table checks only the strip entries it lists.
TEST_F (CowbellParamsTest, ParametersMatchTheTable)
{
    expect_rows (params, cowbellRows);
}

// The effect members follow the set's own parameters directly: the ring modulator's delay is at 10
// and the cymbal equaliser's amount at 18, with no group in between.
TEST_F (CowbellParamsTest, MembersReferToTheRegisteredParameters)
{
    EXPECT_EQ (params[1], cowbell.pitch.get());
    EXPECT_EQ (params[3], cowbell.pitchOsc1.get());
    EXPECT_EQ (params[5], cowbell.gainOsc1.get());
    EXPECT_EQ (params[7], cowbell.bpfQ.get());
    EXPECT_EQ (params[10], cowbell.effects.ring_mod.delay.get());
    EXPECT_EQ (params[11], cowbell.effects.ring_mod.lowcut.get());
    EXPECT_EQ (params[17], cowbell.effects.saturation.bias.get());
    EXPECT_EQ (params[18], cowbell.effects.cymbal_eq.amount.get());
    // Every listed member, plain or effect, must report is_owned() as false.
    for (bool owned : { cowbell.snappy.is_owned(), cowbell.bpfQ.is_owned(), cowbell.gainOsc2.is_owned(),
                        cowbell.effects.ring_mod.rate.is_owned(), cowbell.effects.cymbal_eq.bright.is_owned(),
                        cowbell.effects.filter.lpf_freq_hz.is_owned() })
        EXPECT_FALSE (owned);
}

// getDefaultValue is normalised. A default of 0 on a −1 to 1 range is therefore 0.5, and negative
// plain values show negative percentages.
TEST_F (CowbellParamsTest, PitchIsBipolarAndTheBandPassQReadsPlainNumbers)
{
    EXPECT_FLOAT_EQ (cowbell.pitch->getDefaultValue(), 0.5f);
    constexpr TextCase pitchTexts[] = { { -0.5f, "-50%" }, { 1.0f, "100%" } };
    expect_texts (*cowbell.pitch, pitchTexts);

    // The Q has no unit: two decimals at both ends of its range.
    constexpr TextCase qTexts[] = { { 0.5f, "0.50" }, { 5.0f, "5.00" } };
    expect_texts (*cowbell.bpfQ, qTexts);
    // Typed text without a unit is read back as the plain value.
    EXPECT_FLOAT_EQ (value_for_text (*cowbell.bpfQ, "2.5"), 2.5f);
    // The Q is shown as a plain number, so the frequency flag stays off.
    EXPECT_FALSE (cowbell.bpfQ->to_frequency);
}

// With no parent the set must still build all 53 parameters, ending with the last strip entry at
// position 52.
TEST (CowbellParamsWithoutParent, BuildsOnAnArenaOfItsOwn)
{
    CowbellParams cowbell { nullptr };
    EXPECT_EQ (cowbell.count(), 53);
    EXPECT_EQ (walk (cowbell).back()->getParameterID(), "cowbell_mixer_dkCrash");
}
} // namespace cowbell_params_test

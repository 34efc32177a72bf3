/*
 * Tests the mixer's 25 parameters: the 12 send-effect parameters (ten reverb ones plus low and
 * high cut) come first in the walk, then the group's 13 master parameters. Each is checked row by
 * row with the shared table helpers, and the typeid pointers below name each parameter's exact
 * dynamic class, so a subclass would fail its row. Further tests cover group names and nesting,
 * members pointing at the registered parameters, value texts reached through a normalised lookup,
 * the seven-entry pre-delay rhythm table with its value and label mappings, the cutoff kilohertz
 * texts, and building with a null or a real parent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dsp/params/mixer_params.h"
#include "framework/param_utils.h"
#include "testing/set_parameter.h"
#include "tests/dsp/params/mixer_param_rows.h"

namespace mixer_params_test
{
using namespace vamba;
using mixer_param_rows::Row;
using mixer_param_rows::text_at;

// expect_row compares typeid of the dynamic object for equality, so each pointer must name the
// most derived class, never a base of it.
const auto* Base = &typeid (FloatParameterBase);
const auto* Percent = &typeid (PercentParameter);
const auto* Gain = &typeid (GainParameter);
const auto* MixerGain = &typeid (MixerGainParameter);
const auto* TweakGain = &typeid (TweakGainParameter);
const auto* TweakTime = &typeid (TweakTimeMsParameter);
const auto* TweakFreq = &typeid (TweakFreqParameter);
// Bool rows give range 0..1 with interval 1, the step the table header describes.
const auto* Bool = &typeid (chowdsp::BoolParameter);

// Skew that puts 1000 Hz in the middle of 20 Hz to 20 kHz, worked out in single precision.
const float cutoffSkew = std::log (0.5f) / std::log ((1000.0f - 20.0f) / (20000.0f - 20.0f));

// "Reverb", then "Send Effects".
const std::vector<Row> sendRows {
    { TweakTime, "reverb_send_decay", "reverb send decay", 300.0f, 5000.0f, 0.0f, 0.68160468f, 1500.0f, "1.50 s" },
    { Percent, "reverb_send_size", "reverb send size", 0.0f, 1.0f, 0.0f, 1.0f, 0.3f, "30%" },
    { Percent, "reverb_mod_amount", "reverb send mod", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "50%" },
    { Percent, "reverb_damp_amount", "reverb send damp", 0.0f, 1.0f, 0.0f, 1.0f, 0.25f, "25%" },
    { TweakFreq, "reverb_trans_freq", "reverb send crossover", 400.0f, 4000.0f, 0.0f, 0.4802008f, 2000.1f, "2.00k" },
    { TweakTime, "reverb_send_predelay", "reverb send predelay time", 0.0f, 330.0f, 0.0f, 1.0f, 0.0f, "0 ms" },
    { Base, "reverb_send_predelay_rhythm", "reverb send predelay rhythm", -1.0f, 5.0f, 0.0f, 1.0f, 4.0f, "1/8" },
    { Bool, "reverb_send_predelay_sync", "reverb send predelay sync", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "Off" },
    { Percent, "reverb_damp_width", "reverb send width", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "100%" },
    { MixerGain, "reverb_level", "reverb send level", -60.0f, 0.0f, 0.0f, 1.0f, -18.0f, "-18dB" },
    { TweakFreq, "send_low_cut", "send low cut", 20.0f, 1000.0f, 0.0f, 0.84143561f, 180.01f, "180 Hz" },
    { TweakFreq, "send_high_cut", "send high cut", 100.0f, 20000.0f, 0.0f, 0.29509869f, 9000.0f, "9.00k" },
};

// The group's own 13, after the send effects.
const std::vector<Row> masterRows {
    { Base, "master_filter_lpf_freq_hz", "- master filter lpf cutoff", 20.0f, 20000.0f, 0.0f, cutoffSkew, 20000.0f, "20.0 kHz" },
    { Base, "master_filter_hpf_freq_hz", "- master filter hpf cutoff", 20.0f, 20000.0f, 0.0f, cutoffSkew, 20.0f, "20 Hz" },
    { Percent, "master_filter_resonance", "- master filter resonance", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "50%" },
    { Gain, "master_limiter_drive", "- master limiter drive", -12.0f, 12.0f, 0.0f, 1.0f, 0.0f, "0.0dB" },
    { TweakTime, "master_limiter_release", "master limiter release", 10.0f, 500.0f, 0.0f, 0.40903395f, 100.0f, "0.10 s" },
    { TweakGain, "master_limiter_drive_offset", "master limiter drive offset", -24.0f, 24.0f, 0.0f, 1.0f, 4.0f, "4.0 dB" },
    { TweakGain, "master_limiter_knee", "master limiter knee", 0.0f, 24.0f, 0.0f, 1.0f, 6.0f, "6.0 dB" },
    { TweakFreq, "master_limiter_hpf", "master limiter hpf", 10.0f, 500.0f, 0.0f, 0.33006054f, 100.01f, "100 Hz" },
    { TweakGain, "master_clipper_ceiling", "master clipper ceiling", -12.0f, 12.0f, 0.0f, 1.0f, -0.1f, "-0.1 dB" },
    { TweakGain, "master_clipper_gain", "- master clipper gain", -12.0f, 6.0f, 0.0f, 1.0f, 0.0f, "0.0 dB" },
    { TweakTime, "duck_release", "duck release", 1.0f, 1000.0f, 0.0f, 0.29985148f, 40.0f, "40 ms" },
    { MixerGain, "master_gain", "- master level", -25.0f, 6.0f, 0.0f, 1.0f, 0.0f, "0.0dB" },
    { Bool, "bypass", "bypass", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "Off" },
};

// Sends first, then the master rows, which is the walk order: the send-effects group is the
// mixer's first entry.
std::vector<Row> allRows()
{
    auto rows = sendRows;
    rows.insert (rows.end(), masterRows.begin(), masterRows.end());
    return rows;
}

// The mixer is built under a root holder but is not added to it here; the tests walk the mixer
// itself.
struct MixerParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    dsp::MixerParams mixer { &root };
};

// Counts nest as 10 reverb parameters inside 12 send effects inside 25 in total, the other 13
// being the mixer's own.
TEST_F (MixerParamsTest, HoldsTwentyFiveParametersInTheHostOrder)
{
    EXPECT_EQ (mixer.count(), 25);
    EXPECT_EQ (mixer.send_effects.count(), 12);
    EXPECT_EQ (mixer.send_effects.reverb.count(), 10);
    mixer_param_rows::expect_rows (mixer, allRows());
}

TEST_F (MixerParamsTest, GroupsAreNamedAndNested)
{
    EXPECT_EQ (mixer.getName(), "Mixer");
    EXPECT_EQ (mixer.send_effects.getName(), "Send Effects");
    EXPECT_EQ (mixer.send_effects.reverb.getName(), "Reverb");
    EXPECT_TRUE (mixer.isOwning());
    EXPECT_TRUE (mixer.send_effects.isOwning());
    EXPECT_TRUE (mixer.send_effects.reverb.isOwning());

    // The first entry of "Mixer" is the send-effects group, whose first entry is "Reverb".
    std::vector<const chowdsp::ParamHolder*> groups;
    // Only direct sub-groups reach the container callback, so the nested "Reverb" group does not
    // appear and the list holds one entry.
    mixer.doForAllParametersOrContainers ([] (auto&) {}, [&groups] (chowdsp::ParamHolder& g) { groups.push_back (&g); });
    ASSERT_EQ (groups.size(), 1u);
    EXPECT_EQ (groups[0], &mixer.send_effects);
}

// Each member's pointer is compared with the parameter found by id in the walk, so a member left
// pointing at some other object fails its id.
TEST_F (MixerParamsTest, MembersReferToTheRegisteredParameters)
{
    const auto& fx = mixer.master_effects;
    const auto& reverb = mixer.send_effects.reverb;
    const std::vector<std::pair<const juce::RangedAudioParameter*, std::string>> members {
        { reverb.decay.get(), "reverb_send_decay" },
        { reverb.size.get(), "reverb_send_size" },
        { reverb.mod_amount.get(), "reverb_mod_amount" },
        { reverb.damp_amount.get(), "reverb_damp_amount" },
        { reverb.trans_freq.get(), "reverb_trans_freq" },
        { reverb.predelay.get(), "reverb_send_predelay" },
        { reverb.predelay_rhythm.get(), "reverb_send_predelay_rhythm" },
        { reverb.predelay_sync.get(), "reverb_send_predelay_sync" },
        { reverb.damp_width.get(), "reverb_damp_width" },
        { reverb.level.get(), "reverb_level" },
        { mixer.send_effects.low_cut.get(), "send_low_cut" },
        { mixer.send_effects.high_cut.get(), "send_high_cut" },
        { fx.filter.lpf_freq_hz.get(), "master_filter_lpf_freq_hz" },
        { fx.filter.hpf_freq_hz.get(), "master_filter_hpf_freq_hz" },
        { fx.filter.resonance.get(), "master_filter_resonance" },
        { fx.limiter.drive.get(), "master_limiter_drive" },
        { fx.limiter.release.get(), "master_limiter_release" },
        { fx.limiter.drive_offset.get(), "master_limiter_drive_offset" },
        { fx.limiter.knee.get(), "master_limiter_knee" },
        { fx.limiter.hpf.get(), "master_limiter_hpf" },
        { fx.clipper.ceiling.get(), "master_clipper_ceiling" },
        { fx.clipper.gain.get(), "master_clipper_gain" },
        { mixer.duck_release.get(), "duck_release" },
        { mixer.master_gain.get(), "master_gain" },
        { mixer.bypass.get(), "bypass" },
    };
    // find returns null for an unknown id, which would also fail the comparison with a non-null
    // member.
    for (const auto& [param, id] : members)
        EXPECT_EQ (param, mixer_param_rows::find (mixer, id)) << id;

    // The bus chains build from the same limiter and clipper records as the main output.
    EXPECT_EQ (&fx.shared_limiter, &fx.limiter);
    // Equal addresses show that shared_limiter and shared_clipper are the very limiter and clipper
    // records rather than copies.
    EXPECT_EQ (&fx.shared_clipper, &fx.clipper);
}

// is_owned is false for members whose parameter the holder owns; these members only point at it.
TEST_F (MixerParamsTest, RegisteredParametersBelongToTheGroups)
{
    const auto& fx = mixer.master_effects;
    EXPECT_FALSE (fx.filter.lpf_freq_hz.is_owned());
    EXPECT_FALSE (fx.clipper.gain.is_owned());
    EXPECT_FALSE (mixer.bypass.is_owned());
    EXPECT_FALSE (mixer.send_effects.high_cut.is_owned());
    EXPECT_FALSE (mixer.send_effects.reverb.level.is_owned());
}

// These prefixes joined to short names give the master ids in the rows, such as master_filter_
// plus resonance.
TEST_F (MixerParamsTest, PrefixesOfTheMasterRecords)
{
    using Fx = dsp::MixerParams::MasterEffectsParams;
    EXPECT_EQ (Fx::filterParamsPrefix.toStringView(), "master_filter_");
    EXPECT_EQ (Fx::limiterParamsPrefix.toStringView(), "master_limiter_");
    EXPECT_EQ (Fx::clipperParamsPrefix.toStringView(), "master_clipper_");
}

// The Q range holds its skew without being registered as a parameter: (0.7071 - 0.5) / (2.5 - 0.5)
// = 0.10355, and log(0.5) / log(0.10355) = 0.30566, so the middle of the travel maps to 1/√2.
TEST_F (MixerParamsTest, ResonanceRangeIsNoParameter)
{
    const auto& q = mixer.master_effects.filter.q_range;
    EXPECT_FLOAT_EQ (q.start, 0.5f);
    EXPECT_FLOAT_EQ (q.end, 2.5f);
    EXPECT_FLOAT_EQ (q.skew, 0.30566519f);
    EXPECT_NEAR (q.convertFrom0to1 (0.5f), 0.7071068f, 1.0e-6f);
    EXPECT_FLOAT_EQ (mixer.master_effects.filter.centre_freq_hz, 1000.0f);
}

// One text check: parameter id, plain value and the text expected there, looked up through
// text_at.
struct TextCase
{
    const char* id;
    float value;
    const char* text;
};

// master_gain at -25 and reverb_level at -60 are their range starts and show -inf; -24.9 shows
// -24dB rather than -25dB. Rhythm values choose entries by truncation, so 3.99 still shows 1/8 T.
const TextCase valueTexts[] {
    { "master_gain", -25.0f, "-inf" },
    { "master_gain", -24.9f, "-24dB" },
    { "master_gain", 0.0f, "0.0dB" },
    { "master_filter_lpf_freq_hz", 20000.0f, "20.0 kHz" },
    { "master_filter_hpf_freq_hz", 20.0f, "20 Hz" },
    { "master_filter_hpf_freq_hz", 999.5f, "999 Hz" },
    { "master_filter_lpf_freq_hz", 1000.5f, "1.0 kHz" },
    { "reverb_level", -60.0f, "-inf" },
    { "reverb_level", -18.0f, "-18dB" },
    { "reverb_send_predelay_rhythm", -1.0f, "1/32" },
    { "reverb_send_predelay_rhythm", -0.5f, "1/32" },
    { "reverb_send_predelay_rhythm", 0.0f, "1/16 T" },
    { "reverb_send_predelay_rhythm", 1.0f, "1/16" },
    { "reverb_send_predelay_rhythm", 2.0f, "1/16 D" },
    { "reverb_send_predelay_rhythm", 3.0f, "1/8 T" },
    { "reverb_send_predelay_rhythm", 3.99f, "1/8 T" },
    { "reverb_send_predelay_rhythm", 4.0f, "1/8" },
    { "reverb_send_predelay_rhythm", 4.99f, "1/8" },
    { "reverb_send_predelay_rhythm", 5.0f, "1/8 D" },
};

// ASSERT stops the test on an unknown id, before text_at would dereference a null pointer.
TEST_F (MixerParamsTest, ShowsValuesAsText)
{
    for (const auto& [id, value, text] : valueTexts)
    {
        const auto* param = mixer_param_rows::find (mixer, id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_EQ (text_at (*param, value), text) << id << " at " << value;
    }
}

// The table order is the saved order: a stored rhythm value minus -1 is its index, so reordering
// entries would change what saved values mean.
TEST (PreDelayRhythm, TableOfSevenEntriesInSavedOrder)
{
    struct Entry
    {
        const char* name;
        const char* label;
        double beats;
    };
    const Entry expected[] {
        { "Thirty-Second", "1/32", 0.125 },     { "Sixteenth Triplet", "1/16 T", 1.0 / 6.0 }, { "Sixteenth", "1/16", 0.25 },
        { "Sixteenth Dot", "1/16 D", 0.375 },   { "Eighth Triplet", "1/8 T", 1.0 / 3.0 },     { "Eighth", "1/8", 0.5 },
        { "Eighth Dot", "1/8 D", 0.75 },
    };
    const auto& table = dsp::ReverbParams::predelay_rhythms;
    ASSERT_EQ (table.size(), std::size (expected));
    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_EQ (table[i].name, expected[i].name) << i;
        EXPECT_EQ (table[i].label, expected[i].label) << i;
        EXPECT_DOUBLE_EQ (table[i].beats, expected[i].beats) << i;
    }

    // Synced at the default "1/8" and 120 beats per minute, the pre-delay is a quarter second.
    EXPECT_DOUBLE_EQ (table[dsp::ReverbParams::predelay_rhythm_index (4.0f)].beats * 60.0 / 120.0, 0.25);
}

// The cases fit value + 1 truncated toward zero, clamped to 0..7: -0.01 + 1 = 0.99 gives 0, 3.99 +
// 1 = 4.99 gives 4, -3 clamps to 0, while 6 and 1e30 give 7, one past the last entry.
TEST (PreDelayRhythm, ValueSelectsEntryByTruncation)
{
    const std::pair<float, size_t> cases[] {
        { -1.0f, 0 }, { -0.01f, 0 }, { 0.0f, 1 }, { 3.99f, 4 }, { 4.0f, 5 }, { 5.0f, 6 }, { -3.0f, 0 }, { 6.0f, 7 }, { 1.0e30f, 7 },
    };
    for (const auto& [value, index] : cases)
        EXPECT_EQ (dsp::ReverbParams::predelay_rhythm_index (value), index) << value;

    // Past the table there is no label.
    EXPECT_EQ (dsp::ReverbParams::preDelayRhythm.value_to_text (6.0f), juce::String());
}

// text_to_value is the inverse of the index mapping, entry i giving i - 1, and its text maps back
// to the same label; matching ignores case and surrounding spaces, as " 1/8 d " giving 5 shows.
TEST (PreDelayRhythm, TypedLabelSelectsItsEntry)
{
    const auto& rhythm = dsp::ReverbParams::preDelayRhythm;
    for (size_t i = 0; i < dsp::ReverbParams::predelay_rhythms.size(); ++i)
    {
        const auto label = juce::String (std::string (dsp::ReverbParams::predelay_rhythms[i].label));
        const auto value = rhythm.text_to_value (label);
        EXPECT_FLOAT_EQ (value, static_cast<float> (i) - 1.0f) << label;
        EXPECT_EQ (rhythm.value_to_text (value), label);
    }
    EXPECT_FLOAT_EQ (rhythm.text_to_value (" 1/8 d "), 5.0f);
    EXPECT_FLOAT_EQ (rhythm.text_to_value ("whole"), 0.0f); // names no rhythm
}

// Text typed by the host goes through the normalised value and lands exactly on the stored value
// 2, which then shows the same label.
TEST_F (MixerParamsTest, TypedRhythmLabelSetsTheParameter)
{
    auto& param = *mixer.send_effects.reverb.predelay_rhythm;
    vamba::test::setParameter (param, mixer_param_rows::value_for_text (param, "1/16 D"));
    EXPECT_FLOAT_EQ (param.get(), 2.0f);
    EXPECT_EQ (param.getCurrentValueAsText(), "1/16 D");
}

TEST_F (MixerParamsTest, MasterCutoffReadsItsOwnKilohertzTextBack)
{
    for (auto* param : { mixer.master_effects.filter.lpf_freq_hz.get(), mixer.master_effects.filter.hpf_freq_hz.get() })
    {
        // The default shows "20.0 kHz": read back as 20 Hz it would close the low-pass filter.
        EXPECT_NEAR (mixer_param_rows::value_for_text (*param, "2 kHz"), 2000.0f, 0.01f);
        EXPECT_NEAR (mixer_param_rows::value_for_text (*param, "20.0 kHz"), 20000.0f, 0.1f);
        EXPECT_FLOAT_EQ (mixer_param_rows::value_for_text (*param, "20000"), 20000.0f);
        // No frequency mapping function is installed on these base-class cutoffs, yet they still
        // read their kilohertz text.
        EXPECT_FALSE (param->to_frequency);
    }
}

TEST_F (MixerParamsTest, MasterCutoffsShowTheMainFrequencyText)
{
    // Hertz up to and including 1 kHz, above it kilohertz with one decimal. Through the skewed
    // range a host reaches only values near 1000, so compare at the value it reaches.
    EXPECT_EQ (vamba::freq_to_string (1000.0f), "1000 Hz");
    EXPECT_EQ (vamba::freq_to_string (1000.5f), "1.0 kHz");
    for (auto* param : { mixer.master_effects.filter.lpf_freq_hz.get(), mixer.master_effects.filter.hpf_freq_hz.get() })
    {
        const auto& range = param->getNormalisableRange();
        for (const auto value : { 20.0f, 440.0f, 1000.0f, 1000.5f, 1500.0f, 20000.0f })
        {
            // reached is the value after the round trip through the skewed range, which can be a
            // float step away from value, so the expected text is built from it.
            const auto reached = range.convertFrom0to1 (range.convertTo0to1 (value));
            EXPECT_EQ (text_at (*param, value), vamba::freq_to_string (reached).toStdString()) << value;
        }
    }
}

// With the skew from cutoffSkew, the middle of the travel gives 1000 Hz on both cutoffs.
TEST_F (MixerParamsTest, CutoffRangesCentreOnOneKilohertz)
{
    for (auto* param : { mixer.master_effects.filter.lpf_freq_hz.get(), mixer.master_effects.filter.hpf_freq_hz.get() })
        EXPECT_NEAR (param->getNormalisableRange().convertFrom0to1 (0.5f), 1000.0f, 0.01f);
}

// The -inf floor equals each range start, which is why the range start shows -inf in valueTexts.
TEST_F (MixerParamsTest, MasterLevelFloorIsItsRangeStart)
{
    EXPECT_FLOAT_EQ (mixer.master_gain->negative_infinity_db, -25.0f);
    EXPECT_FLOAT_EQ (mixer.send_effects.reverb.level->negative_infinity_db, -60.0f);
}

// With a null parent the mixer still builds all 25 parameters and matches every row.
TEST (MixerParamsWithoutParent, BuildsAllParametersInAnArenaOfItsOwn)
{
    dsp::MixerParams mixer { nullptr };
    EXPECT_EQ (mixer.count(), 25);
    mixer_param_rows::expect_rows (mixer, allRows());
}

// After the mixer is added to the root, walking the root gives exactly the 25 ids in row order, so
// the mixer's ids appear in the host list once each and in the same order.
TEST (MixerParamsInRoot, AreTheLastTwentyFiveOfTheHostList)
{
    chowdsp::ParamHolder root;
    dsp::MixerParams mixer { &root };
    root.add (mixer);
    const auto ids = mixer_param_rows::ids (root);
    const auto rows = allRows();
    ASSERT_EQ (ids.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ (ids[i], rows[i].id) << i;
}
} // namespace mixer_params_test

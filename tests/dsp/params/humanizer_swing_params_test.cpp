/*
 * Checks the humanizer and swing parameter groups: their names, that each owns its parameters,
 * their rows of class, id, name, range and default text, and that member fields point at the
 * walked parameters in order. Further tests pin the accent scale's range past 1, the swing
 * rhythm's choice index and enum order, and construction inside a LocalPointer. The last test
 * checks host order when both groups and the master mixer are added to one root.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dsp/params/humanizer_params.h"
#include "dsp/params/mixer_params.h"
#include "dsp/params/swing_params.h"
#include "framework/memory/local_pointer.h"
#include "testing/set_parameter.h"
#include "tests/dsp/params/mixer_param_rows.h"

namespace humanizer_swing_params_test
{
using namespace vamba;
using mixer_param_rows::Row;
using mixer_param_rows::text_at;

// The typeid column pins each concrete class: accent scale is a plain FloatParameterBase, and the
// other three are PercentParameter.
const std::vector<Row> humanizerRows {
    { &typeid (PercentParameter), "humanize", "- master humanize", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "0%" },
    { &typeid (PercentParameter), "humanize_time_x", "humanize time scale", 0.0f, 1.0f, 0.0f, 1.0f, 0.25f, "25%" },
    { &typeid (FloatParameterBase), "humanize_accent_x", "humanize accent scale", 0.0f, 1.2f, 0.0f, 1.0f, 0.4f, "40%" },
    { &typeid (PercentParameter), "humanize_params_x", "humanize parameters scale", 0.0f, 1.0f, 0.0f, 1.0f, 0.3f, "30%" },
};

// The rhythm is an enum choice whose default is its second choice, 1/16.
const std::vector<Row> swingRows {
    { &typeid (PercentParameter), "swing_amount", "swing amount", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "0%" },
    { &typeid (chowdsp::EnumChoiceParameter<dsp::SwingRhythm>), "swing_rhythm", "swing_rhythm", 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, "1/16" },
};

struct HumanizerSwingTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    dsp::HumanizerParams humanizer { &root };
    dsp::SwingParams swing { &root };
};

TEST_F (HumanizerSwingTest, GroupsMatchTheirTables)
{
    // Unlike the voice sets, these groups carry their own names and own their parameters.
    EXPECT_EQ (humanizer.getName(), "Humanizer");
    EXPECT_EQ (swing.getName(), "Swing");
    EXPECT_TRUE (humanizer.isOwning());
    EXPECT_TRUE (swing.isOwning());
    mixer_param_rows::expect_rows (humanizer, humanizerRows);
    mixer_param_rows::expect_rows (swing, swingRows);
}

TEST_F (HumanizerSwingTest, FieldsReferToTheRegisteredParameters)
{
    // walk lists each group's parameters in registration order, which the field order must follow.
    const auto h = mixer_param_rows::walk (humanizer);
    ASSERT_EQ (h.size(), 4u);
    EXPECT_EQ (h[0], humanizer.humanize.get());
    EXPECT_EQ (h[1], humanizer.time_x.get());
    EXPECT_EQ (h[2], humanizer.accent_x.get());
    EXPECT_EQ (h[3], humanizer.params_x.get());
    const auto s = mixer_param_rows::walk (swing);
    ASSERT_EQ (s.size(), 2u);
    EXPECT_EQ (s[0], swing.amount.get());
    EXPECT_EQ (s[1], swing.rhythm.get());
}

TEST_F (HumanizerSwingTest, SingleFloatValues)
{
    // Exact comparisons are intended: a freshly built parameter returns its default unchanged.
    EXPECT_EQ (humanizer.accent_x->get(), 0.4f);
    EXPECT_EQ (humanizer.params_x->get(), 0.3f);
    EXPECT_EQ (humanizer.accent_x->getNormalisableRange().end, 1.2f);
    EXPECT_FALSE (humanizer.accent_x->to_frequency);
}

TEST_F (HumanizerSwingTest, AccentScaleGoesPastOneHundredPercent)
{
    // Only accent scale reaches 1.2: its text shows 120% and parses back to 1.2. The other three
    // end at 1.0, so the same text lands on 1.0.
    EXPECT_EQ (text_at (*humanizer.accent_x, 1.2f), "120%");
    EXPECT_FLOAT_EQ (mixer_param_rows::value_for_text (*humanizer.accent_x, "120%"), 1.2f);
    for (auto* param : { humanizer.humanize.get(), humanizer.time_x.get(), humanizer.params_x.get() })
    {
        EXPECT_FLOAT_EQ (param->getNormalisableRange().end, 1.0f);
        EXPECT_FLOAT_EQ (mixer_param_rows::value_for_text (*param, "120%"), 1.0f);
    }
}

TEST_F (HumanizerSwingTest, RhythmIsAnIndexOverTheGrid)
{
    EXPECT_EQ (swing.rhythm->choices, juce::StringArray ({ "1/8", "1/16" }));
    // A new rhythm parameter starts at Sixteenth, the second of its two choices.
    EXPECT_EQ (swing.rhythm->get(), dsp::SwingRhythm::Sixteenth);

    // Setting the host value 0 selects index 0, and the enum, the text and the normalised value
    // all report it.
    vamba::test::setParameter (*swing.rhythm, 0.0f);
    EXPECT_EQ (swing.rhythm->getIndex(), 0);
    EXPECT_EQ (swing.rhythm->get(), dsp::SwingRhythm::Eighth);
    EXPECT_EQ (swing.rhythm->getCurrentValueAsText(), "1/8");
    const juce::AudioProcessorParameter& hostFacing = *swing.rhythm;
    EXPECT_FLOAT_EQ (hostFacing.getValue(), 0.0f); // index 0 of two choices
}

TEST (SwingRhythm, NamesInEnumeratorOrder)
{
    // Choice names come in enumerator order, so index 0 is Eighth and index 1 is Sixteenth.
    EXPECT_EQ (enum_names<dsp::SwingRhythm>()[0], "1/8");
    EXPECT_EQ (enum_names<dsp::SwingRhythm>()[1], "1/16");
    EXPECT_EQ (enum_values<dsp::SwingRhythm>()[0], dsp::SwingRhythm::Eighth);
    EXPECT_EQ (enum_values<dsp::SwingRhythm>()[1], dsp::SwingRhythm::Sixteenth);
}

TEST (HumanizerSwingPlacement, FitTheStatesLocalSlots)
{
    chowdsp::ParamHolder root;
    // Each group is emplaced with the root into a LocalPointer. reset destroys the group and
    // leaves the pointer empty, so it then tests false.
    chowdsp::LocalPointer<dsp::HumanizerParams, 192, 16> humanizer;
    chowdsp::LocalPointer<dsp::SwingParams, 192, 16> swing;
    humanizer.emplace (&root);
    swing.emplace (&root);
    EXPECT_EQ (humanizer->count(), 4);
    EXPECT_EQ (swing->count(), 2);
    humanizer.reset();
    swing.reset();
    EXPECT_FALSE (humanizer);
    EXPECT_FALSE (swing);
}

TEST (HostOrder, HumaniserSwingAndMasterCloseTheList)
{
    chowdsp::ParamHolder root;
    dsp::HumanizerParams humanizer { &root };
    dsp::SwingParams swing { &root };
    dsp::MixerParams mixer { &root };
    // root.add fixes the host order: the humanizer's four, swing's two, then the mixer's 25, 31 in
    // all.
    root.add (humanizer, swing, mixer);

    const std::vector<std::string> expected {
        "humanize", "humanize_time_x", "humanize_accent_x", "humanize_params_x", "swing_amount", "swing_rhythm",
        "reverb_send_decay", "reverb_send_size", "reverb_mod_amount", "reverb_damp_amount", "reverb_trans_freq",
        "reverb_send_predelay", "reverb_send_predelay_rhythm", "reverb_send_predelay_sync", "reverb_damp_width",
        "reverb_level", "send_low_cut", "send_high_cut", "master_filter_lpf_freq_hz", "master_filter_hpf_freq_hz",
        "master_filter_resonance", "master_limiter_drive", "master_limiter_release", "master_limiter_drive_offset",
        "master_limiter_knee", "master_limiter_hpf", "master_clipper_ceiling", "master_clipper_gain", "duck_release",
        "master_gain", "bypass",
    };
    EXPECT_EQ (root.count(), 31);
    EXPECT_EQ (mixer_param_rows::ids (root), expected);
}
} // namespace humanizer_swing_params_test

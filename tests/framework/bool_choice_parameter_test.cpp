/*
 * Tests BoolParameter, ChoiceParameter and EnumChoiceParameter. For booleans it checks on/off
 * display and the parsing of typed text, and it checks that neither bool nor choice parameters
 * accept modulation. Choice indexes must map to evenly spaced normalised values and back. Enum
 * choices take their display names from the vamba::enum_table entries, adjusted by an optional
 * character map. Two test enums supply tables: Shape's names contain underscores, and Grid's names
 * differ from its enumerator names.
 */
#include <array>

#include <gtest/gtest.h>

#include "framework/bool_parameter.h"
#include "framework/choice_parameter.h"
#include "dsp/params/velocity_mode.h"
#include "testing/set_parameter.h"

namespace test_enums
{
enum class Shape
{
    Soft_Clip,
    Hard_Clip,
    Fold_,
};

enum class Grid
{
    Eighth,
    Sixteenth,
};
} // namespace test_enums

// Supplies the names EnumChoiceParameter reads for Shape, in enumerator order.
template <>
struct vamba::enum_table<test_enums::Shape>
{
    static constexpr std::array<enum_entry<test_enums::Shape>, 3> entries { {
        { test_enums::Shape::Soft_Clip, "Soft_Clip" },
        { test_enums::Shape::Hard_Clip, "Hard_Clip" },
        { test_enums::Shape::Fold_, "Fold_" },
    } };
};

template <>
struct vamba::enum_table<test_enums::Grid>
{
    // These names are not the enumerator identifiers, so a match shows the table, not the
    // identifiers, is what gets displayed.
    static constexpr std::array<enum_entry<test_enums::Grid>, 2> entries { {
        { test_enums::Grid::Eighth, "1/8" },
        { test_enums::Grid::Sixteenth, "1/16" },
    } };
};

namespace bool_choice_parameter_test
{
juce::ParameterID pid (const char* id) { return { id, 10000 }; }

struct BoolTextCase
{
    const char* typed;
    float value;
};

// Besides the usual words, "5" reads as on and an unrecognised word such as "maybe" reads as off.
constexpr BoolTextCase boolTexts[] = {
    { "yes", 1.0f }, { "On", 1.0f }, { "TRUE", 1.0f }, { "0", 0.0f }, { "off", 0.0f },
    { "No", 0.0f },  { "false", 0.0f }, { "5", 1.0f }, { "maybe", 0.0f },
};

TEST (BoolParameter, DefaultsOffAndShowsOnOff)
{
    chowdsp::BoolParameter param (pid ("mute"), "mute", false);
    juce::RangedAudioParameter& r = param;
    EXPECT_FALSE (param.get());
    EXPECT_EQ (r.getDefaultValue(), 0.0f);
    // Normalised values above the midpoint show "On" and values below it show "Off".
    EXPECT_EQ (r.getText (0.6f, 0), "On");
    EXPECT_EQ (r.getText (0.4f, 0), "Off");
    r.setValueNotifyingHost (0.6f);
    EXPECT_TRUE (param.get());
    EXPECT_EQ (param.getParameterID(), "mute");
}

TEST (BoolParameter, ReadsTypedTexts)
{
    chowdsp::BoolParameter param (pid ("mute"), "mute", false);
    juce::RangedAudioParameter& r = param;
    for (const auto& c : boolTexts)
        EXPECT_EQ (r.getValueForText (c.typed), c.value) << c.typed;
}

TEST (ParameterKinds, OnlyFloatsTakeModulation)
{
    chowdsp::BoolParameter flag (pid ("b"), "b", false);
    chowdsp::ChoiceParameter choice (pid ("c"), "c", { "a", "b" }, 0);
    for (chowdsp::ParamUtils::ModParameterMixin* mod : { (chowdsp::ParamUtils::ModParameterMixin*) &flag, (chowdsp::ParamUtils::ModParameterMixin*) &choice })
    {
        EXPECT_FALSE (mod->supportsMonophonicModulation());
        EXPECT_FALSE (mod->supportsPolyphonicModulation());
        // Both modulation calls must be ignored: afterwards the flag is still off and the choice
        // is still index 0.
        mod->applyMonophonicModulation (0.5);
        mod->applyPolyphonicModulation (1, 0, 0, 60, 0.5);
    }
    EXPECT_FALSE (flag.get());
    EXPECT_EQ (choice.getIndex(), 0);
}

struct ChoiceCase
{
    int index;
    float normalised;
    const char* text;
};

// Three choices normalise to index / 2, so index 1 sits at 0.5.
constexpr ChoiceCase choiceCases[] = { { 0, 0.0f, "a" }, { 1, 0.5f, "b" }, { 2, 1.0f, "c" } };

TEST (ChoiceParameter, IndexesNormaliseOverTheChoices)
{
    chowdsp::ChoiceParameter param (pid ("c"), "c", { "a", "b", "c" }, 1);
    juce::RangedAudioParameter& r = param;
    EXPECT_EQ (param.getIndex(), 1);
    EXPECT_EQ (r.getDefaultValue(), 0.5f);
    for (const auto& c : choiceCases)
    {
        // setParameter takes the plain index, not the normalised value.
        vamba::test::setParameter (r, (float) c.index);
        EXPECT_EQ (r.getValue(), c.normalised);
        EXPECT_EQ (param.getIndex(), c.index);
        EXPECT_EQ (r.getText (c.normalised, 0), c.text);
        EXPECT_EQ (r.getValueForText (c.text), c.normalised);
    }
    // Text that matches no choice falls back to 0.0, which is the first choice.
    EXPECT_EQ (r.getValueForText ("none of them"), 0.0f); // the first choice
}

TEST (EnumChoiceParameter, ListsEnumeratorNamesForDisplay)
{
    chowdsp::EnumChoiceParameter<test_enums::Shape> param (pid ("shape"), "shape", test_enums::Shape::Hard_Clip);
    // Without a character map, underscores become spaces and a trailing one is dropped, so "Fold_"
    // shows as "Fold".
    EXPECT_EQ (param.choices, juce::StringArray ({ "Soft Clip", "Hard Clip", "Fold" }));
    EXPECT_EQ (param.getIndex(), 1);
    EXPECT_EQ (param.get(), test_enums::Shape::Hard_Clip);
    static_cast<juce::RangedAudioParameter&> (param).setValueNotifyingHost (1.0f);
    EXPECT_EQ (param.get(), test_enums::Shape::Fold_);
}

TEST (EnumChoiceParameter, AppliesTheCharacterMapInOrder)
{
    // The map entries run in order: "Soft_Clip" becomes "Soft-Clip" and then "Soft-Klip". With a
    // map given, the trailing dash of "Fold-" stays.
    chowdsp::EnumChoiceParameter<test_enums::Shape> param (pid ("shape"), "shape", test_enums::Shape::Soft_Clip, { { '_', '-' }, { 'C', 'K' } });
    EXPECT_EQ (param.choices, juce::StringArray ({ "Soft-Klip", "Hard-Klip", "Fold-" }));
}

TEST (EnumChoiceParameter, UsesNamesTheEnumerationDeclares)
{
    chowdsp::EnumChoiceParameter<test_enums::Grid> param (pid ("grid"), "grid", test_enums::Grid::Sixteenth);
    EXPECT_EQ (param.choices, juce::StringArray ({ "1/8", "1/16" }));
    EXPECT_EQ (param.getIndex(), 1);
    EXPECT_EQ (param.get(), test_enums::Grid::Sixteenth);
}
TEST (EnumChoiceParameter, VelocityModeListsOnBeforeOff)
{
    // Velocity_Mode's table puts On first, so On is index 0.
    chowdsp::EnumChoiceParameter<vamba::dsp::Velocity_Mode> param (pid ("velocity_mode"), "velocity mode", vamba::dsp::Velocity_Mode::On);
    EXPECT_EQ (param.choices, juce::StringArray ({ "On", "Off" }));
    EXPECT_EQ (param.getIndex(), 0);
    EXPECT_EQ (param.get(), vamba::dsp::Velocity_Mode::On);
}
} // namespace bool_choice_parameter_test

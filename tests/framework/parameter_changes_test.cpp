/*
 * Checks that the static ParameterChanges::count() moves for every way a parameter's value can
 * change, and stays put when values are only read. The ways covered are a host-notified set, a
 * bare setValue, monophonic host modulation, and switch and choice sets. Every case builds its own
 * Parameters and compares the count only with the count taken just before its change.
 */
#include <gtest/gtest.h>

#include <functional>

#include "framework/bool_parameter.h"
#include "framework/choice_parameter.h"
#include "framework/parameter_changes.h"
#include "framework/unit_parameters.h"

namespace parameter_changes_test
{
using chowdsp::ParameterChanges;

struct Parameters
{
    vamba::PercentParameter level { juce::ParameterID { "changes_level", 1 }, "changes level", 0.5f };
    chowdsp::BoolParameter toggle { juce::ParameterID { "changes_toggle", 1 }, "changes toggle", false };
    chowdsp::ChoiceParameter choice { juce::ParameterID { "changes_choice", 1 }, "changes choice", juce::StringArray { "a", "b", "c" }, 0 };
};

struct ChangeCase
{
    const char* what;
    std::function<void (Parameters&)> change;
};

TEST (ParameterChanges, EveryKindOfChangeIsCounted)
{
    const ChangeCase cases[] = {
        { "float value", [] (Parameters& p) { p.level.setValueNotifyingHost (0.25f); } },
        { "float value without notification", [] (Parameters& p) { static_cast<juce::AudioProcessorParameter&> (p.level).setValue (0.75f); } },
        { "host modulation", [] (Parameters& p) { p.level.applyMonophonicModulation (0.1); } },
        { "switch", [] (Parameters& p) { p.toggle.setValueNotifyingHost (1.0f); } },
        { "choice", [] (Parameters& p) { p.choice.setValueNotifyingHost (1.0f); } },
    };
    for (const auto& c : cases)
    {
        Parameters params;
        // The counter is static and shared by all tests. Only a difference from this snapshot is
        // checked, so no exact number of increments per change is assumed.
        const auto before = ParameterChanges::count();
        c.change (params);
        EXPECT_NE (ParameterChanges::count(), before) << c.what;
    }
}

TEST (ParameterChanges, ReadingChangesNothing)
{
    Parameters params;
    const auto before = ParameterChanges::count();
    for (int i = 0; i < 3; ++i)
    {
        (void) params.level.getCurrentValue();
        (void) params.level.get_modulated_value();
        (void) params.toggle.get();
        (void) params.choice.getIndex();
    }
    // Writing the humaniser offset must leave the count as it was, just like the reads above.
    params.level.humanize_offset.store (0.2f); // the humaniser's per-hit offsets are not counted
    EXPECT_EQ (ParameterChanges::count(), before);
}
} // namespace parameter_changes_test

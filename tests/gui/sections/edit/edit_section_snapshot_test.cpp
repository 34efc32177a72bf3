#include <gtest/gtest.h>

#include "gui/controls/icon_button.h"
#include "gui/sections/mix_page/mix_edit_section.h"
#include "tests/gui/editor/snapshots.h"
#include "tests/gui/sections/edit/edit_rig.h"

namespace vamba::test
{
namespace edit_section_snapshot_test
{
    /** The canvas under a component, background included, at scale 1. */
    juce::Image canvas_under (gui::Vamba_Editor& root, juce::Component& component)
    {
        return picture_of (root, root.getLocalArea (&component, component.getLocalBounds()));
    }

TEST (Snapshot, TheEditPagesOfThreeVoices)
{
    Open_Edit_Section open;
    auto& root = open.editor->root_editor;
    // A kick (plain faders), snare a (upside-down and centred faders), the cowbell (a centred pitch).
    for (const auto voice : { Voice::Kick_A, Voice::Snare_A, Voice::Cowbell })
    {
        open.rig.values().edit_voice = voice;
        ASSERT_TRUE (settle (open.context()));
        const auto name = juce::String (std::string (enum_name (voice))).toLowerCase();
        EXPECT_TRUE (open.synth_page().isVisible()) << name;
        EXPECT_TRUE (open.effects_page().isVisible()) << name;
        EXPECT_TRUE (matches_reference (canvas_under (root, open.section()), "edit_section_" + name));
        EXPECT_TRUE (matches_reference (canvas_under (root, open.synth_page()), "edit_synth_" + name));
        EXPECT_TRUE (matches_reference (canvas_under (root, open.effects_page()), "edit_effects_" + name));
        EXPECT_TRUE (matches_reference (canvas_under (root, *open.section().mix_page), "edit_mix_" + name));
    }

    // With the effects calibration page open its settings button stays lit.
    open.click_canvas (open.centre_of (*open.effects_page().settings_button));
    EXPECT_EQ (open.context().calibration_page, 2u);
    ASSERT_TRUE (settle (open.context()));
    EXPECT_TRUE (matches_reference (picture_of (root), "edit_effects_calibration_open"));
}
} // namespace edit_section_snapshot_test
} // namespace vamba::test

#include <gtest/gtest.h>

#include "gui/panels/mix_page/mix_edit_section.h"
#include "gui/shell/icon_button.h"
#include "tests/gui/panels/edit/edit_rig.h"
#include "tests/gui/shell/snapshots.h"

namespace vamba::test
{
namespace edit_section_snapshot_test
{
    /** The canvas under a component, background included, at scale 1. */
    juce::Image canvas_under (gui::Vamba_Editor& root, juce::Component& component)
    {
        return root.createComponentSnapshot (root.getLocalArea (&component, component.getLocalBounds()), true, 1.0f);
    }

// Pictures for looking at, not for comparing: written only when VAMBA_SNAPSHOT_DIR is set.
TEST (Snapshot, TheEditPagesOfThreeVoices)
{
    const auto folder = snapshot_folder();
    if (! folder)
        GTEST_SKIP() << "VAMBA_SNAPSHOT_DIR is not set";

    Open_Edit_Section open;
    auto& root = open.editor->root_editor;
    // A kick (plain faders), snare a (upside-down and centred faders), the cowbell (a centred pitch).
    for (const auto voice : { Voice::Kick_A, Voice::Snare_A, Voice::Cowbell })
    {
        open.rig.values().edit_voice = voice;
        run_message_loop (600); // the skin images decode on the waveform thread
        const auto name = juce::String (std::string (enum_name (voice))).toLowerCase();
        write_png (canvas_under (root, open.section()), folder->getChildFile ("edit_section_" + name + ".png"));
        write_png (canvas_under (root, open.synth_page()), folder->getChildFile ("edit_synth_" + name + ".png"));
        write_png (canvas_under (root, open.effects_page()), folder->getChildFile ("edit_effects_" + name + ".png"));
        write_png (canvas_under (root, *open.section().mix_page), folder->getChildFile ("edit_mix_" + name + ".png"));
    }

    // With the effects calibration page open its settings button stays lit.
    open.click_canvas (open.centre_of (*open.effects_page().settings_button));
    run_message_loop (100);
    write_png (root.createComponentSnapshot (root.getLocalBounds(), true, 1.0f), folder->getChildFile ("edit_effects_calibration_open.png"));
}
} // namespace edit_section_snapshot_test
} // namespace vamba::test

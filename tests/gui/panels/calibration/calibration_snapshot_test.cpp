#include <gtest/gtest.h>

#include "tests/gui/panels/calibration/calibration_rig.h"
#include "tests/gui/shell/snapshots.h"

namespace vamba::test
{
// Pictures for looking at, not for comparing: written only when VAMBA_SNAPSHOT_DIR is set. Each
// shows the page over the editor's background, as a person sees it.
TEST (CalibrationSnapshot, VoiceAndMasterPages)
{
    const auto folder = snapshot_folder();
    if (! folder)
        GTEST_SKIP() << "VAMBA_SNAPSHOT_DIR is not set";

    Calibration_Rig page;
    run_message_loop (600); // the skin images decode in the background
    auto& root = page.editor->root_editor;
    const auto write_page = [&] (const juce::String& name) {
        // The first knob at three quarters, so a ring of another length than the defaults' shows.
        if (auto* first = page.section().get_page_params().begin(); first != page.section().get_page_params().end())
            (*first)->setValueNotifyingHost (0.75f);
        page.section().repaint();
        const auto area = page.section().getBounds();
        write_png (root.createComponentSnapshot (area, true, 1.0f), folder->getChildFile (name));
    };

    page.open_voice_page (Voice::Kick_A, gui::calibration_page::voice_synthesis);
    write_page ("calibration_kick_a_synthesis.png");
    page.open_voice_page (Voice::Cowbell, gui::calibration_page::voice_synthesis);
    write_page ("calibration_cowbell_synthesis.png");
    page.open_voice_page (Voice::Kick_A, gui::calibration_page::voice_effects);
    write_page ("calibration_kick_a_effects.png");
    page.section().view->setViewPosition (0, 600);
    write_page ("calibration_kick_a_effects_scrolled.png");
    page.open_voice_page (Voice::Snare_B, gui::calibration_page::voice_effects);
    write_page ("calibration_snare_b_effects.png");

    page.state().params.drum_voices.velocity_mode->setValueNotifyingHost (1.0f);
    for (auto [group, name] : { std::pair { gui::Master_Calibrate::Reverb, "reverb" },
                                std::pair { gui::Master_Calibrate::Limit, "limit" },
                                std::pair { gui::Master_Calibrate::Human, "human" },
                                std::pair { gui::Master_Calibrate::Other, "other" } })
    {
        page.open_master_page (group);
        write_page (juce::String ("calibration_master_") + name + ".png");
    }
    page.section().view->setViewPosition (0, 300);
    write_page ("calibration_master_other_scroll_check.png");
}
} // namespace vamba::test

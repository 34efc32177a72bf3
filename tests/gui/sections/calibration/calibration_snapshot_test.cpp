/*
 * Opens one editor, switches its calibration page through several voice and master settings, and
 * compares a picture of the page with a stored reference after each switch. All steps share one
 * Calibration_Rig, so each step starts from the page, voice, scroll position and parameter values
 * the previous step left behind.
 */
#include <gtest/gtest.h>

#include "tests/gui/editor/snapshots.h"
#include "tests/gui/sections/calibration/calibration_rig.h"

namespace vamba::test
{
// Each picture shows the page over the editor's background, as a person sees it.
TEST (CalibrationSnapshot, VoiceAndMasterPages)
{
    // Pages are switched in place on this one editor rather than reopened, so each picture also
    // shows the page as rebuilt after a switch.
    Calibration_Rig page;
    auto& root = page.editor->root_editor;
    // ASSERT_TRUE inside this lambda returns only from the lambda, so a failed settle skips that
    // picture but the test carries on to the next step.
    const auto page_looks_like = [&] (const juce::String& name) {
        // The first knob at three quarters, so a ring of another length than the defaults' shows.
        if (auto* first = page.section().get_page_params().begin(); first != page.section().get_page_params().end())
            (*first)->setValueNotifyingHost (0.75f);
        EXPECT_TRUE (page.section().isVisible()) << name;
        ASSERT_TRUE (settle (page.context()));
        EXPECT_TRUE (matches_reference (picture_of (root, page.section().getBounds()), name));
    };

    page.open_voice_page (Voice::Kick_A, gui::calibration_page::voice_synthesis);
    page_looks_like ("calibration_kick_a_synthesis");
    // The synthesis page is already open, so open_voice_page only changes the voice and the open
    // page follows it without a toggle.
    page.open_voice_page (Voice::Cowbell, gui::calibration_page::voice_synthesis);
    page_looks_like ("calibration_cowbell_synthesis");
    // Going from the synthesis page to the effects page differs from the open page, so this step
    // does toggle.
    page.open_voice_page (Voice::Kick_A, gui::calibration_page::voice_effects);
    page_looks_like ("calibration_kick_a_effects");
    page.section().view->setViewPosition (0, 600);
    page_looks_like ("calibration_kick_a_effects_scrolled");
    page.open_voice_page (Voice::Snare_B, gui::calibration_page::voice_effects);
    page_looks_like ("calibration_snare_b_effects");

    // The velocity mode stays on for every master picture that follows, so those references are
    // drawn with it on.
    page.state().params.drum_voices.velocity_mode->setValueNotifyingHost (1.0f);
    for (auto [group, name] : { std::pair { gui::Master_Calibrate::Reverb, "reverb" },
                                std::pair { gui::Master_Calibrate::Limit, "limit" },
                                std::pair { gui::Master_Calibrate::Human, "human" },
                                std::pair { gui::Master_Calibrate::Other, "other" } })
    {
        // Each group differs from the page left open by the step before, so every toggle here
        // opens its group rather than closing it.
        page.open_master_page (group);
        page_looks_like (juce::String ("calibration_master_") + name);
    }
    // The Other group is still open from the last loop pass, so this picture shows that page
    // scrolled.
    page.section().view->setViewPosition (0, 300);
    page_looks_like ("calibration_master_other_scroll_check");
}
} // namespace vamba::test

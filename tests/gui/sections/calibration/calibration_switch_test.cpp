#include <gtest/gtest.h>

#include "testing/pictures.h"
#include "tests/gui/sections/calibration/calibration_rig.h"

namespace vamba::test
{
TEST (CalibrationSwitch, KeepsItsOwnClickActionWhileItsClicksRebuildThePage)
{
    Calibration_Rig page;
    page.open_voice_page (Voice::Cowbell, gui::calibration_page::voice_synthesis);
    auto& group = *page.shown_groups().at (0);
    ASSERT_TRUE (group.pitch_switch);
    auto& action = group.switch_button.onClick;
    ASSERT_TRUE (action);
    const auto kind = action.target_type().name();

    // Each click flips the pitch-snap bit and builds the page again, which hands the group a new
    // switch action; the button's own action, running meanwhile, stays the one it was.
    const uint32_t cowbell_bit = 1u << voice_index (Voice::Cowbell);
    for (const uint32_t expected : { cowbell_bit, 0u, cowbell_bit })
    {
        page.click (group.switch_button);
        EXPECT_EQ (page.state().nonParams.voice_pitch_states.get() & cowbell_bit, expected);
        ASSERT_TRUE (action);
        EXPECT_STREQ (action.target_type().name(), kind);
        EXPECT_TRUE (group.pitch_switch);
    }

    // A page whose groups carry no pitch switch leaves the button's action in place, doing nothing.
    page.open_voice_page (Voice::Tom_Low, gui::calibration_page::voice_synthesis);
    EXPECT_FALSE (group.pitch_switch);
    EXPECT_TRUE (action);
    EXPECT_STREQ (action.target_type().name(), kind);
}

namespace calibration_switch_cases
{
    /** The alpha of the switch's top-left corner as the window draws it over a clear ground:
        the lit tile's, or nothing. */
    int corner_alpha (juce::Component& button)
    {
        return button.createComponentSnapshot (button.getLocalBounds(), false, 1.0f).getPixelAt (1, 1).getAlpha();
    }
} // namespace calibration_switch_cases

TEST (CalibrationSwitch, TheReverbSyncSwitchIsLitExactlyWhileSyncIsOn)
{
    Calibration_Rig page;
    auto& sync = *page.state().params.mixer.send_effects.reverb.predelay_sync;
    page.open_master_page (gui::Master_Calibrate::Reverb);
    auto& group = *page.shown_groups().at (0);
    auto& button = group.switch_button;
    ASSERT_FALSE (sync.get());
    EXPECT_EQ (calibration_switch_cases::corner_alpha (button), 0);
    save_picture (group, "reverb_sync_switch_off");

    page.click (button);
    ASSERT_TRUE (sync.get());
    EXPECT_TRUE (button.getToggleState());
    EXPECT_GT (calibration_switch_cases::corner_alpha (button), 0);
    save_picture (group, "reverb_sync_switch_on");

    // The host switching it off is shown too.
    sync.setValueNotifyingHost (0.0f);
    run_messages_until ([&] { return ! button.getToggleState(); });
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (calibration_switch_cases::corner_alpha (button), 0);
}
} // namespace vamba::test

#include <gtest/gtest.h>

#include "tests/gui/panels/calibration/calibration_rig.h"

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
} // namespace vamba::test

/*
 * Tests the calibration page's geometry. A group's height follows its rows of at most four knobs,
 * and the knobs are centred in 108x140 cells. The header buttons and view sit at fixed places, and
 * a page taller than the view scrolls by wheel and bar while a short one does not. All expected
 * numbers are fixed pixel values of the layout.
 */
#include <gtest/gtest.h>

#include "tests/gui/sections/calibration/calibration_rig.h"

namespace vamba::test
{
TEST (CalibrationLayout, AGroupsHeightFollowsItsRowsOfKnobs)
{
    struct Case
    {
        size_t knobs;
        int height;
    };
    // One to four knobs make one row, 226 high, and each further row adds 176: five to eight give
    // 402, nine or ten give 578.
    constexpr Case cases[] = { { 1, 226 }, { 4, 226 }, { 5, 402 }, { 8, 402 }, { 9, 578 }, { 10, 578 } };
    for (const auto [knobs, height] : cases)
        EXPECT_EQ (gui::Calibration_Params::group_height (knobs), height) << knobs;
}

TEST (CalibrationLayout, KnobsSitInRowsOfFourCentredOnTheGroup)
{
    struct Case
    {
        Voice voice;
        uint32_t page;
        size_t group;
        std::vector<juce::Point<int>> positions;
    };
    // Rows are centred: a full row of four starts at x 36, three at 98 and one at 224. A second
    // row sits 176 lower at y 241, and a short second row of two uses the inner places 160 and
    // 288.
    const std::vector<Case> cases {
        // kick a's "resonator drive": one row of three.
        { Voice::Kick_A, gui::calibration_page::voice_synthesis, 0, { { 98, 65 }, { 224, 65 }, { 350, 65 } } },
        // snare a's "noise": one row of four.
        { Voice::Snare_A, gui::calibration_page::voice_synthesis, 0, { { 36, 65 }, { 160, 65 }, { 288, 65 }, { 412, 65 } } },
        // a kick's "Subharmonics": four, then two.
        { Voice::Kick_A, gui::calibration_page::voice_effects, 0, { { 36, 65 }, { 160, 65 }, { 288, 65 }, { 412, 65 }, { 160, 241 }, { 288, 241 } } },
        // the block's "pulse": one knob.
        { Voice::Block, gui::calibration_page::voice_synthesis, 0, { { 224, 65 } } },
    };

    Calibration_Rig page;
    for (const auto& c : cases)
    {
        page.open_voice_page (c.voice, c.page);
        auto& group = *page.shown_groups().at (c.group);
        const auto knobs = Calibration_Rig::shown_knobs (group);
        ASSERT_EQ (knobs.size(), c.positions.size());
        for (size_t k = 0; k < knobs.size(); ++k)
            EXPECT_EQ (knobs[k]->getBounds(), juce::Rectangle<int> (c.positions[k].x, c.positions[k].y, 108, 140)) << page.section().get_title() << " knob " << k;
    }
}

TEST (CalibrationLayout, TheReverbGroupHasRowsOfFourFourAndTwo)
{
    Calibration_Rig page;
    page.open_master_page (gui::Master_Calibrate::Reverb);
    auto& group = *page.shown_groups().at (0);
    // Ten knobs make three rows, so the height matches group_height (10).
    EXPECT_EQ (group.getHeight(), 578);
    const auto knobs = Calibration_Rig::shown_knobs (group);
    ASSERT_EQ (knobs.size(), 10u);
    // Knob 4 starts the second row at y 241; knobs 8 and 9 form the third row at y 417, two
    // centred knobs like a short row above.
    EXPECT_EQ (knobs[4]->getPosition(), juce::Point<int> (36, 241));
    EXPECT_EQ (knobs[8]->getPosition(), juce::Point<int> (160, 417));
    EXPECT_EQ (knobs[9]->getPosition(), juce::Point<int> (288, 417));
}

TEST (CalibrationLayout, ThePageHeaderAndViewHaveTheirPlaces)
{
    Calibration_Rig page;
    auto& section = page.section();
    // The page has a fixed rectangle in the editor and stays hidden until a page opens.
    EXPECT_EQ (section.getBounds(), juce::Rectangle<int> (1252, 177, 560, 545));
    EXPECT_FALSE (section.isVisible());
    EXPECT_EQ (section.close_button->getBounds(), juce::Rectangle<int> (21, 21, 14, 14));
    EXPECT_EQ (section.random_button->getBounds(), juce::Rectangle<int> (490, 18, 20, 20));
    EXPECT_EQ (section.reset_button->getBounds(), juce::Rectangle<int> (520, 18, 20, 20));
    // The view fills the page below a 56-pixel header: 56 + 489 = 545.
    EXPECT_EQ (section.view->getBounds(), juce::Rectangle<int> (0, 56, 560, 489));

    // A fresh editor: every group and knob of the pool hidden, the list empty.
    for (auto& group : page.params().groups)
    {
        EXPECT_FALSE (group.isVisible());
        for (auto& knob : group.knobs)
            EXPECT_FALSE (knob.isVisible());
    }
    EXPECT_TRUE (section.get_page_params().empty());
}

/** The kicks' effects page is taller than the view: the wheel (also over a knob, which keeps its
    value) and the bar both scroll it. */
TEST (CalibrationLayout, ATallPageScrollsByWheelAndBar)
{
    Calibration_Rig page;
    page.open_voice_page (Voice::Kick_A, gui::calibration_page::voice_effects);
    auto& view = *page.section().view;
    // Kick effects has six groups. Subharmonics' six knobs take two rows (402), and the other five
    // groups take one row each (226), so 402 + 5 * 226 = 1532, the bar's range limit below.
    EXPECT_EQ (page.params().getHeight(), 402 + 5 * 226);
    // The bar is 8 wide at x 542 and inset 10 pixels at the top and bottom of the 489-high view.
    EXPECT_EQ (view.scroll_bar.getBounds(), juce::Rectangle<int> (560 - 18, 10, 8, 489 - 20));
    EXPECT_EQ (view.scroll_bar.getMaximumRangeLimit(), 1532.0);
    // The visible range is smaller than the content, so there is room to scroll.
    EXPECT_LT (view.scroll_bar.getCurrentRangeSize(), view.scroll_bar.getMaximumRangeLimit());
    EXPECT_EQ (view.getViewPositionY(), 0);

    auto& knob = page.shown_groups().at (0)->knobs[0];
    const auto value = knob.getValue();
    // A negative wheel delta scrolls down, and the knob under the pointer must not take it as a
    // value change.
    page.wheel (knob, -0.5f);
    EXPECT_GT (view.getViewPositionY(), 0);
    EXPECT_EQ (knob.getValue(), value);
    // The bar's range start must follow the view's position.
    EXPECT_EQ (view.scroll_bar.getCurrentRangeStart(), view.getViewPositionY());

    // A sideways wheel does not move the page sideways.
    page.wheel (knob, 0.0f, -0.5f);
    EXPECT_EQ (view.getViewPositionX(), 0);

    view.scroll_bar.setCurrentRangeStart (300.4); // the bar tells its listeners asynchronously
    run_messages_until ([&] { return view.getViewPositionY() == 300; });
    // The fractional start 300.4 leaves the view at the whole pixel 300.
    EXPECT_EQ (view.getViewPositionY(), 300);
}

TEST (CalibrationLayout, AShortPageDoesNotScroll)
{
    Calibration_Rig page;
    page.open_voice_page (Voice::Block, gui::calibration_page::voice_synthesis);
    auto& view = *page.section().view;
    // The block's page is one group with one knob, 226 high and shorter than the 489-high view, so
    // the wheel leaves it at 0.
    EXPECT_EQ (page.params().getHeight(), 226);
    page.wheel (page.shown_groups().at (0)->knobs[0], -0.5f);
    EXPECT_EQ (view.getViewPositionY(), 0);
}
} // namespace vamba::test

/*
 * Tests the top bar's random button through the editor window. A click must log exactly one
 * "Randomizing all" line, whose count and calibration flag follow from whether Alt is held. It
 * must also change at least one processor parameter and leave the context's scratch usage where it
 * was before the click. Each test opens its own Open_Top_Bar, so no state carries over between
 * tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "core/randomiser.h"
#include "core/state.h"
#include "gui/sections/top_bar/randomise_all.h"
#include "tests/core/randomise_all_entries.h"
#include "tests/gui/sections/top_bar/top_bar_rig.h"
#include "tests/support/log_capture.h"

namespace vamba::test
{
namespace top_bar_randomise_test
{
    // Builds the exact text of the expected log line, so the count and the calibration flag are
    // checked word for word.
    std::string log_line (size_t count, bool calibration)
    {
        return "Randomizing all " + std::to_string (count) + " parameters (Calibration parameters: " + (calibration ? "true" : "false") + ")!";
    }

TEST (TopBarRandomise, LogsWhatItRandomisesWithAndWithoutAlt)
{
    Open_Top_Bar open;
    auto& bar = open.bar();

    struct Case
    {
        juce::ModifierKeys mods;
        bool calibration;
    };
    // Adding altModifier to the left button is what turns calibration on: the plain click expects
    // false and the Alt click expects true.
    const Case clicks[] {
        { juce::ModifierKeys::leftButtonModifier, false },
        { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier, true },
    };
    for (const auto& click : clicks)
    {
        // A fresh capture for each click, so each case must log exactly one matching line of its
        // own.
        LogCapture log;
        open.click (bar.random_button, click.mods);
        EXPECT_EQ (log.starting_with ("Randomizing all"),
                   (std::vector<std::string> { log_line (entries_of_randomise_all (open.rig.processor, click.calibration), click.calibration) }));
    }
}

TEST (TopBarRandomise, WithoutAltItNamesOneHundredEightyParameters)
{
    Open_Top_Bar open;
    LogCapture log;
    open.click (open.bar().random_button);
    // The plain click's count is pinned as a literal, so any change to how many parameters are
    // randomised shows up here.
    EXPECT_EQ (log.starting_with ("Randomizing all"), (std::vector<std::string> { "Randomizing all 180 parameters (Calibration parameters: false)!" }));
}

TEST (TopBarRandomise, ChangesTheVoicesAndGivesItsScratchBack)
{
    Open_Top_Bar open;
    auto& context = open.context();
    std::vector<float> before;
    for (auto* param : open.rig.processor.getParameters())
        before.push_back (param->getValue());
    // Taken before the click; equality afterwards shows the randomise gave back every scratch byte
    // it took.
    const auto scratch_in_use = context.scratch.get_bytes_used();

    open.click (open.bar().random_button);

    size_t changed = 0;
    const auto& params = open.rig.processor.getParameters();
    for (int i = 0; i < params.size(); ++i)
        changed += params[i]->getValue() != before[(size_t) i] ? 1u : 0u;
    // Only one change is required, because a random draw may land on a parameter's old value.
    EXPECT_GT (changed, 0u);
    EXPECT_EQ (context.scratch.get_bytes_used(), scratch_in_use);
}
} // namespace top_bar_randomise_test
} // namespace vamba::test

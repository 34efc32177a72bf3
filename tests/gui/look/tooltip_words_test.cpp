#include <gtest/gtest.h>

#include <string>

#include "gui/look/tooltips_map.h"

namespace vamba::test
{
TEST (TooltipWords, NameTheKeysOfThisPlatform)
{
    // Keys of another platform's keyboard, as a hint would name them.
    const char* const foreign_keys[] = { "option", "Option", "cmd", "Cmd", "command", "Command", "⌘", "⌥" };
    for (const auto text : gui::tooltips_map)
        for (const auto* key : foreign_keys)
            EXPECT_EQ (std::string (text).find (key), std::string::npos) << text;

    EXPECT_EQ (gui::tooltips_map[static_cast<size_t> (gui::Tooltip_Id::Randomize_All)], "Use Alt+click to also randomize calibration");
}
} // namespace vamba::test

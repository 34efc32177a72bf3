#include <gtest/gtest.h>

#include "gui/presets/folder_opener.h"

namespace vamba::test
{
namespace folder_opener_test
{
    // Paths a shell would split, expand or run; the file manager must get each whole.
    constexpr const char* folders[] = {
        "/home/a/.local/share/ORVELO Audio/presets/Vamba",
        "/tmp/x; rm -rf ~",
        "/tmp/$(touch pwned)/`id`",
        "/tmp/\"quoted\" 'single'",
        "/tmp/-n",
    };

TEST (FolderOpener, PassesTheFolderAsOneArgumentToXdgOpen)
{
    for (const auto* path : folders)
    {
        const auto command = gui::presets::fileManagerCommand (juce::File (path));
        ASSERT_EQ (command.size(), 2) << path;
        EXPECT_EQ (command[0], "xdg-open");
        EXPECT_EQ (command[1], juce::String (path));
    }
}
} // namespace folder_opener_test
} // namespace vamba::test

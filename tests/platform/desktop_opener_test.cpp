#include <gtest/gtest.h>

#include "platform/desktop_opener.h"

namespace vamba::test
{
namespace desktop_opener_test
{
    // Folders and addresses a shell would split, expand or run; the desktop must get each whole.
    constexpr const char* targets[] = {
        "/home/a/.local/share/ORVELO Audio/presets/Vamba",
        "/tmp/x; rm -rf ~",
        "/tmp/$(touch pwned)/`id`",
        "/tmp/\"quoted\" 'single'",
        "/tmp/-n",
        "https://example.org/feedback?a=1&b=2",
    };

TEST (DesktopOpener, PassesTheTargetAsOneArgumentToXdgOpen)
{
    for (const auto* target : targets)
    {
        const auto command = desktop_open_command (juce::String (target));
        ASSERT_EQ (command.size(), 2) << target;
        EXPECT_EQ (command[0], "xdg-open");
        EXPECT_EQ (command[1], juce::String (target));
    }
}
} // namespace desktop_opener_test
} // namespace vamba::test

/*
 * Checks that choosing a colour tag while another holder owns the metadata lock neither blocks the
 * window nor overwrites the file, and that the tag reaches disk once the lock is released. The
 * fixture finds the row of a named preset in the Mine pack and reads a preset's stored colour_tag
 * directly from the metadata document.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "core/json_utils.h"
#include "gui/presets/scrollable_presets_list.h"
#include "presets/metadata_lock.h"
#include "presets/preset_metadata.h"
#include "tests/core/state_test_helpers.h"
#include "tests/gui/presets/browser_rig.h"
#include "tests/presets/held_metadata_lock.h"

namespace colour_tag_lock_test
{
using vamba::gui::presets::ScrollablePresetsList;

/** The browser window on the rig's catalogue, with its preset list. */
struct ColourTagLock : ::testing::Test, vamba::test::Browser_Window_Rig
{
    // Matches on the pack as well as the name, so a same-named preset in another pack is never
    // picked.
    vamba::gui::presets::PresetCellComponent* row_of (std::string_view name)
    {
        for (auto* row : list().listedRows())
            if (row->preset != nullptr && row->preset->name == name && row->preset->pack->name == "Mine")
                return row;
        return nullptr;
    }

    ScrollablePresetsList& list() { return *find<ScrollablePresetsList>(); }

    static std::string colour_on_disk (const std::string& path)
    {
        const auto document = vamba::presets::read_preset_metadata();
        // Answers an empty string both when the path has no entry and when its entry has no
        // colour_tag.
        return document.contains (path) ? document.at (path).value ("colour_tag", "") : std::string();
    }
};

TEST_F (ColourTagLock, AClickWhileAnotherProgramHoldsTheLockReturnsAtOnceAndIsWrittenWhenItLetsGo)
{
    auto* row = row_of ("Two");
    ASSERT_NE (row, nullptr);
    const auto path = std::string (row->preset->path);
    const auto file = vamba::presets::preset_metadata_file();
    vamba::test::CapturedLog log;
    vamba::test::Held_Metadata_Lock other;
    ASSERT_TRUE (other.holds());
    const auto before = file.loadFileAsString();

    // Scrolled into view, past the factory presets.
    list().setViewPosition (0, row->getY());
    click (row->swatch);
    ASSERT_TRUE (list().tagChooser.isVisible());
    const auto clicked = std::chrono::steady_clock::now();
    // The fourth chooser button sets red, as the record check below shows.
    click (list().tagChooser.buttons[3]);
    const auto clickTook = std::chrono::steady_clock::now() - clicked;

    // The click is handled and the window free within half a second, though the lock can't be
    // had, with nothing written over the other's turn.
    EXPECT_LT (clickTook, std::chrono::milliseconds (500));
    EXPECT_FALSE (list().tagChooser.isVisible());
    EXPECT_EQ (preset ("Mine", "Two")->colour, vamba::presets::PresetColourTag::red);
    EXPECT_TRUE (other.still_held());
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_FALSE (log.contains ("written without its lock"));

    other.release();
    // Polls for up to 200 rounds of 50 ms, about ten seconds, and stops as soon as the stored tag
    // reads red.
    for (int i = 0; i < 200 && colour_on_disk (path) != "red"; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (colour_on_disk (path), "red");
}
} // namespace colour_tag_lock_test

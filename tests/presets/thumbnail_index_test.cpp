#include <gtest/gtest.h>

#include "presets/thumbnail_index.h"
#include "tests/core/hostile_files.h"
#include "tests/support/temp_folder.h"

namespace thumbnail_index_test
{
TEST (ThumbnailIndex, FindsAPacksImageByNamePngFirst)
{
    vamba::test::TempFolder temp { "thumbnails" };
    const auto& folder = temp.folder;
    for (const auto* name : { "Drums.jpg", "Drums.JPEG", "Drums.png", "Keys.JPG", "Keys.jpeg", "Perc.jpg", "Loops.gif", "my.pack.png", "Case.png" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("image"));
    ASSERT_TRUE (folder.getChildFile ("Folder.png").createDirectory());
    vamba::test::make_fifo (folder.getChildFile ("Fifo.png"));
    vamba::test::link_to (folder.getChildFile ("Zero.png"), "/dev/zero");

    const vamba::presets::ThumbnailIndex index { folder };

    struct PackCase
    {
        const char* pack;
        const char* image; // empty: none
    };
    const PackCase cases[] {
        { "Drums", "Drums.png" }, { "Keys", "Keys.jpeg" }, { "Perc", "Perc.jpg" }, { "Loops", "" }, { "my.pack", "my.pack.png" },
        { "case", "" },           { "Folder", "" },        { "Fifo", "" },         { "Zero", "" },   { "Missing", "" },
    };
    for (const auto& [pack, image] : cases)
    {
        const auto found = index.find (pack);
        EXPECT_EQ (found.has_value(), *image != 0) << pack;
        if (found.has_value())
        {
            EXPECT_EQ (*found, folder.getChildFile (image)) << pack;
        }
    }
}
} // namespace thumbnail_index_test

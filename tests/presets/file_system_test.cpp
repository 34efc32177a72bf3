#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "presets/file_system.h"
#include "tests/support/temp_folder.h"

namespace file_system_test
{
struct EntryCase
{
    const char* label;
    const char* name;
    bool real_file;
};

// What the folder of the test holds, made below: a regular file, links to it and to a folder, a
// folder, a FIFO, and a name where nothing stands.
constexpr EntryCase entries[] = {
    { "a regular file", "file.txt", true },
    { "a link to a regular file", "link-to-file", false },
    { "a link to nowhere", "dangling-link", false },
    { "a folder", "folder", false },
    { "a link to a folder", "link-to-folder", false },
    { "a FIFO", "fifo", false },
    { "nothing", "missing", false },
};

TEST (FileSystem, ARealFileIsARegularFileItselfNotALinkToOne)
{
    vamba::test::TempFolder temp { "file-system" };
    const auto at = [&temp] (const char* name) { return temp.folder.getChildFile (name).getFullPathName().toStdString(); };
    ASSERT_TRUE (temp.folder.getChildFile ("file.txt").replaceWithText ("text"));
    ASSERT_TRUE (temp.folder.getChildFile ("folder").createDirectory());
    ASSERT_EQ (::symlink (at ("file.txt").c_str(), at ("link-to-file").c_str()), 0);
    ASSERT_EQ (::symlink (at ("missing").c_str(), at ("dangling-link").c_str()), 0);
    ASSERT_EQ (::symlink (at ("folder").c_str(), at ("link-to-folder").c_str()), 0);
    ASSERT_EQ (::mkfifo (at ("fifo").c_str(), 0644), 0);

    for (const auto& c : entries)
        EXPECT_EQ (vamba::presets::is_real_file (at (c.name)), c.real_file) << c.label;
}
} // namespace file_system_test

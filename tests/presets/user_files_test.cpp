/*
 * Tests the user-file helpers' reporting: a write-protected file, a failing disk, a missing folder
 * and a file that did not load each give a reason string through juce::Result or
 * reason_file_did_not_load. The UserFiles fixture makes files in a "Mine" folder below the
 * PresetFolders root and reads their permission bits back with stat.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "presets/user_files.h"
#include "tests/presets/preset_test_helpers.h"
#include "tests/support/user_file_failure.h"

namespace user_files_test
{
using vamba::test::PresetFolders;

struct UserFiles : PresetFolders
{
    // Not created here: written() creates it when a test first writes a file.
    juce::File folder() { return root().getChildFile ("Mine"); }

    // Creates the folder if needed, then replaces the file's whole content with the text's bytes;
    // text.size() leaves out the terminating zero.
    juce::File written (const char* name, const std::string& text)
    {
        folder().createDirectory();
        const auto file = folder().getChildFile (name);
        file.replaceWithData (text.data(), text.size());
        return file;
    }

    // Masks st_mode with 0777 so only the permission bits remain, e.g. a read-only file gives
    // 0444; if stat fails, the zeroed struct gives 0.
    static mode_t mode_of (const juce::File& file)
    {
        struct stat info {};
        ::stat (file.getFullPathName().toRawUTF8(), &info);
        return info.st_mode & 0777;
    }
};

// Makes the file 0444, then expects the write to be refused with a message that names the file
// without its extension, while both content and mode stay as they were.
TEST_F (UserFiles, AFileMadeReadOnlyIsNotReplacedAndKeepsItsMode)
{
    const auto file = written ("Kit.orvelo", "old");
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0);
    EXPECT_TRUE (vamba::presets::is_write_protected (file));

    const std::string text = "new";
    const auto result = vamba::presets::write_user_file (file, text.data(), text.size());
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), "Kit is write-protected");
    EXPECT_EQ (file.loadFileAsString(), "old");
    EXPECT_EQ (mode_of (file), 0444u);
}

TEST_F (UserFiles, AWritableFileAndAMissingOneAreNotWriteProtected)
{
    EXPECT_FALSE (vamba::presets::is_write_protected (written ("a.orvelo", "x")));
    EXPECT_FALSE (vamba::presets::is_write_protected (folder().getChildFile ("missing.orvelo")));
    // A folder counts as not write-protected, like a writable file and a missing one.
    EXPECT_FALSE (vamba::presets::is_write_protected (folder()));
}

// While ScopedUserFileFailure lives, both write and delete report the ENOSPC reason and the old
// text stays; once it is gone both succeed, and a second delete finds nothing.
TEST_F (UserFiles, AFailingDiskGivesItsReasonAndLeavesTheFileAlone)
{
    const auto file = written ("Kit.orvelo", "old");
    const std::string text = "new";
    {
        // The inner block ends the injected failure before the checks that expect success.
        const vamba::test::ScopedUserFileFailure full { ENOSPC };
        const auto wrote = vamba::presets::write_user_file (file, text.data(), text.size());
        EXPECT_EQ (wrote.getErrorMessage(), "no space left on the device");
        const auto deleted = vamba::presets::delete_user_file (file);
        EXPECT_EQ (deleted.getErrorMessage(), "no space left on the device");
    }
    EXPECT_EQ (file.loadFileAsString(), "old");
    EXPECT_TRUE (vamba::presets::write_user_file (file, text.data(), text.size()).wasOk());
    EXPECT_EQ (file.loadFileAsString(), "new");
    EXPECT_TRUE (vamba::presets::delete_user_file (file).wasOk());
    // The delete just above removed the file, so this one reports it missing.
    EXPECT_EQ (vamba::presets::delete_user_file (file).getErrorMessage(), "the file no longer exists");
}

TEST_F (UserFiles, WritingIntoAMissingFolderSaysSo)
{
    const std::string text = "x";
    EXPECT_EQ (vamba::presets::write_user_file (root().getChildFile ("Gone/a.orvelo"), text.data(), text.size()).getErrorMessage(),
               "the folder does not exist");
}

TEST_F (UserFiles, AFileThatDidNotLoadIsGivenAReason)
{
    const auto damaged = written ("damaged.orvelo", "{ not json");
    // The damaged file holds 10 bytes, within a limit of 1000 but over a limit of 3, so the size
    // reason is given before any parsing reason.
    EXPECT_EQ (vamba::presets::reason_file_did_not_load (damaged, 1000), "the file is damaged");
    EXPECT_EQ (vamba::presets::reason_file_did_not_load (damaged, 3), "the file is too large");
    EXPECT_EQ (vamba::presets::reason_file_did_not_load (folder().getChildFile ("gone.orvelo"), 1000), "the file no longer exists");
    EXPECT_EQ (vamba::presets::reason_file_did_not_load (folder(), 1000), "it is not a file");
}
} // namespace user_files_test

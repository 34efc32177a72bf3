/*
 * Checks the short, lower-case reasons given for errno values, and create_folder, which builds a
 * folder with its parents or returns a Result carrying such a reason.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/file_errors.h"

namespace file_errors_test
{
struct ReasonCase
{
    int error;
    const char* reason;
};

// EACCES and EPERM map to the same text.
constexpr ReasonCase reasonCases[] = {
    { ENOSPC, "no space left on the device" },
    { EDQUOT, "the disk quota is used up" },
    { EACCES, "permission denied" },
    { EPERM, "permission denied" },
    { EROFS, "the disk is read-only" },
    { ENAMETOOLONG, "the name is too long" },
};

TEST (FileErrors, CommonErrorsHaveShortReasons)
{
    for (const auto& [error, reason] : reasonCases)
        EXPECT_EQ (vamba::file_errors::reason_for (error), reason) << error;
}

TEST (FileErrors, ARareErrorGivesTheSystemsTextInLowerCase)
{
    // EXDEV has no short reason, so the system's text is returned in lower case.
    const auto reason = vamba::file_errors::reason_for (EXDEV);
    EXPECT_TRUE (reason.isNotEmpty());
    EXPECT_EQ (reason, reason.toLowerCase());
}

TEST (FileErrors, AFolderIsCreatedWithItsParentsOrTheReasonIsGiven)
{
    // The temporary file's path is only used as a place; the test makes it a directory and deletes
    // it at the end.
    const juce::TemporaryFile place;
    const auto top = place.getFile();
    ASSERT_TRUE (top.createDirectory());

    const auto deep = top.getChildFile ("a/b/c");
    EXPECT_TRUE (vamba::file_errors::create_folder (deep).wasOk());
    EXPECT_TRUE (deep.isDirectory());
    // A second call on the existing folder must still succeed.
    EXPECT_TRUE (vamba::file_errors::create_folder (deep).wasOk()) << "an existing folder is no failure";

    // A file where a parent folder should be: no folder, and the reason says what is in the way.
    const auto blocker = top.getChildFile ("file");
    ASSERT_TRUE (blocker.create());
    // The parent chain runs through a regular file, so the folder cannot be created.
    const auto blocked = vamba::file_errors::create_folder (blocker.getChildFile ("x/y"));
    EXPECT_TRUE (blocked.failed());
    EXPECT_EQ (blocked.getErrorMessage(), "a file stands where the folder should be");
    EXPECT_TRUE (top.deleteRecursively());
}
} // namespace file_errors_test

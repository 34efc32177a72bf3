#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "presets/import_folders.h"
#include "tests/support/temp_folder.h"

namespace import_folders_test
{
struct MarkerLimitCase
{
    const char* label;
    rlim_t most_bytes; // the largest file the process may write
};

// The marker is 33 bytes: refused at once, or cut short with its rest refused after.
constexpr MarkerLimitCase marker_limits[] = {
    { "no byte may be written", 0 },
    { "only ten bytes may be written", 10 },
};

/** ImportFolder::make in a child process that may write files of at most `mostBytes` (a drive
    that is full, near enough), answering the failure's message ("" when it was made). */
std::string make_with_file_size_limit (const juce::File& parent, rlim_t mostBytes)
{
    int answer[2];
    if (::pipe (answer) != 0)
        return "no pipe";
    const auto child = ::fork();
    if (child == 0)
    {
        ::close (answer[0]);
        // Past the limit a write fails with EFBIG, rather than the signal ending the process.
        ::signal (SIGXFSZ, SIG_IGN);
        rlimit limit {};
        ::getrlimit (RLIMIT_FSIZE, &limit);
        limit.rlim_cur = mostBytes;
        ::setrlimit (RLIMIT_FSIZE, &limit);
        vamba::presets::ImportFolder folder;
        const auto message = folder.make (parent, vamba::presets::import_scratch_prefix).getErrorMessage().toStdString();
        (void) ! ::write (answer[1], message.data(), message.size());
        ::_exit (0);
    }
    ::close (answer[1]);
    std::string message;
    char chunk[256];
    for (ssize_t got; (got = ::read (answer[0], chunk, sizeof (chunk))) > 0;)
        message.append (chunk, (size_t) got);
    ::close (answer[0]);
    int status = 0;
    ::waitpid (child, &status, 0);
    return message;
}

TEST (ImportFolders, AMarkerThatCantBeWrittenSaysWhyAndLeavesNothing)
{
    for (const auto& c : marker_limits)
    {
        vamba::test::TempFolder temp { "import-folders" };
        const auto message = make_with_file_size_limit (temp.folder, c.most_bytes);
        EXPECT_EQ (message, "no scratch folder in " + temp.folder.getFullPathName().toStdString() + ": the file is too large") << c.label;
        EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0) << c.label;
    }
}
} // namespace import_folders_test

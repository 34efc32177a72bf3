/*
 * Turns errno values from file operations into short reasons for a person and creates folder
 * trees. create_folder recurses up to the first existing ancestor, calls mkdir on each missing
 * level on the way back down, and reports any failure with such a reason.
 */
#include "platform/file_errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace vamba::file_errors
{
namespace
{
    struct FileErrorReason
    {
        int error;
        const char* reason;
    };

    // The table is searched in order, and the first row whose code matches gives the reason. Two
    // codes sharing a wording is simply two rows.
    const FileErrorReason file_error_reasons[] = {
        { ENOSPC, "no space left on the device" },
        { EDQUOT, "the disk quota is used up" },
        { EACCES, "permission denied" },
        { EPERM, "permission denied" },
        { EROFS, "the disk is read-only" },
        { ENOENT, "the folder or file does not exist" },
        { ENOTDIR, "a file stands where a folder should be" },
        { EISDIR, "a folder stands where the file should be" },
        { EEXIST, "a file stands where the folder should be" },
        { ENAMETOOLONG, "the name is too long" },
        { EFBIG, "the file is too large" },
        { EIO, "the disk reported an error" },
        { EMFILE, "too many files are open" },
        { ENFILE, "too many files are open" },
    };
} // namespace

juce::String reason_for (int error)
{
    for (const auto& [known, reason] : file_error_reasons)
        if (known == error)
            return reason;
    // Codes not in the table fall back to strerror's text, lower-cased to match the table's
    // wording.
    return juce::String (std::strerror (error)).toLowerCase();
}

juce::Result create_folder (const juce::File& folder)
{
    if (folder.isDirectory())
        return juce::Result::ok();

    const auto parent = folder.getParentDirectory();
    // The recursion stops where a folder is its own parent, as a root is.
    if (parent != folder)
        if (const auto made = create_folder (parent); made.failed())
            return made;

    // The 0777 mode is further narrowed by the process umask.
    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0777) != 0)
    {
        // mkdir's own error number, before anything else can change it.
        const auto error = errno;
        // EEXIST is not a failure yet: another process may have made the folder meanwhile, or a
        // file may stand there. The check below tells the two apart.
        if (error != EEXIST)
            return juce::Result::fail (reason_for (error));
    }
    // This is reached after success or EEXIST. A path that is still no folder is taken by
    // something else and is reported with EEXIST's reason.
    if (! folder.isDirectory())
        return juce::Result::fail (reason_for (EEXIST));
    return juce::Result::ok();
}
} // namespace vamba::file_errors

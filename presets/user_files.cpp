/*
 * Saves, deletes and diagnoses user files through POSIX calls, so that each failure carries a
 * short reason. A write first checks write protection and the target's folder, then hands over to
 * write_file_atomically. Deletion and load diagnosis turn errno into text through
 * file_errors::reason_for, and a missing file gets its own wording.
 */
#include "presets/user_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/atomic_file.h"
#include "platform/file_errors.h"

namespace vamba::presets
{
namespace
{
    constexpr mode_t any_write_permission = S_IWUSR | S_IWGRP | S_IWOTH;
} // namespace

bool is_write_protected (const juce::File& file)
{
    struct stat info {};
    // Only an existing regular file can be write-protected: a missing path or a folder answers
    // false and is left to the later checks.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode) && (info.st_mode & any_write_permission) == 0;
}

juce::Result write_user_file (const juce::File& file, const void* data, size_t numBytes)
{
    if (is_write_protected (file))
        return juce::Result::fail (file.getFileNameWithoutExtension() + " is write-protected");

    if (! file.getParentDirectory().isDirectory())
        return juce::Result::fail ("the folder does not exist");
    if (file.isDirectory())
        return juce::Result::fail (file_errors::reason_for (EISDIR));

    return write_file_atomically (file, data, numBytes);
}

juce::Result delete_user_file (const juce::File& file)
{
    if (::unlink (file.getFullPathName().toRawUTF8()) == 0)
        return juce::Result::ok();
    // errno is saved at once, because the calls that build the result may overwrite it.
    const auto error = errno;
    if (error == ENOENT)
        return juce::Result::fail ("the file no longer exists");
    return juce::Result::fail (file_errors::reason_for (error));
}

juce::String reason_file_did_not_load (const juce::File& file, int64_t maxBytes)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
    {
        const auto error = errno;
        return error == ENOENT ? juce::String ("the file no longer exists") : file_errors::reason_for (error);
    }
    if (! S_ISREG (info.st_mode))
        return "it is not a file";
    if ((int64_t) info.st_size > maxBytes)
        return "the file is too large";
    if (::access (file.getFullPathName().toRawUTF8(), R_OK) != 0)
        return file_errors::reason_for (errno);
    // Reached only when the file exists, is regular, fits the size limit and is readable, so the
    // only explanation left is its content.
    return "the file is damaged";
}
} // namespace vamba::presets

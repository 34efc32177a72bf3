#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

namespace vamba
{
namespace
{
    /** Gives up after this many name clashes: with 64 random bits a clash means something else
        is filling the folder with such names on purpose. */
    constexpr int maxNameAttempts = 64;

    std::string temporaryPathFor (const juce::File& target, std::random_device& random)
    {
        const auto bits = (uint64_t (random()) << 32) ^ uint64_t (random());
        char name[32];
        std::snprintf (name, sizeof (name), ".%016llx.tmp", (unsigned long long) bits);
        // The name does not grow with the target's: every name the file system takes for the
        // target can be written. A leading dot hides the half-written file from folder listings.
        return target.getParentDirectory().getFullPathName().toStdString() + "/" + name;
    }

    /** O_EXCL: the call fails instead of opening a file that exists (or a link planted under the
        name), so no other writer's temporary file is ever shared or followed. Mode 0666 leaves the
        permissions of a new file to the user's umask, as for any file the program writes. */
    int createExclusively (const juce::File& target, std::string& path)
    {
        std::random_device random;
        for (int attempt = 0; attempt < maxNameAttempts; ++attempt)
        {
            path = temporaryPathFor (target, random);
            const auto fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        return -1;
    }

    /** The permission bits of the file (through a link), or nothing when no regular file is there. */
    std::optional<mode_t> permissionBitsOf (const juce::File& file)
    {
        struct stat info {};
        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
            return std::nullopt;
        return info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    }

    bool writeAll (int fd, const void* data, size_t numBytes)
    {
        const auto* bytes = static_cast<const char*> (data);
        while (numBytes > 0)
        {
            const auto written = ::write (fd, bytes, numBytes);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) // a full disk, a size limit
                return false;
            bytes += written;
            numBytes -= (size_t) written;
        }
        return true;
    }

    /** The rename lives in the folder's own record, which the file's flush does not cover: until the
        folder is flushed too, a power cut can bring back the old file, or no file at all. */
    bool syncFolder (const juce::File& folder)
    {
        const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const auto synced = ::fsync (fd) == 0;
        ::close (fd);
        return synced;
    }
} // namespace

bool write_file_atomically (const juce::File& target, const void* data, size_t numBytes)
{
    return write_file_atomically (target, data, numBytes, target);
}

bool write_file_atomically (const juce::File& target, const void* data, size_t numBytes, const juce::File& permissionsOf)
{
    if (! target.getParentDirectory().isDirectory() || target.isDirectory())
        return false;

    const auto bits = permissionBitsOf (permissionsOf);
    std::string temporary;
    const auto fd = createExclusively (target, temporary);
    if (fd < 0)
        return false;

    // The bits are the temporary file's before any byte is in it, so the data is never readable by
    // more people than the file it replaces allowed. The data must be on disk before the rename
    // makes it the target, or a crash right after could leave an empty file where the old one was.
    const auto written = (! bits.has_value() || ::fchmod (fd, *bits) == 0) && writeAll (fd, data, numBytes) && ::fsync (fd) == 0;
    const auto closed = ::close (fd) == 0;

    // rename() replaces the target in one step: readers see the old file or the new one.
    if (! written || ! closed || ::rename (temporary.c_str(), target.getFullPathName().toRawUTF8()) != 0)
    {
        ::unlink (temporary.c_str());
        return false;
    }
    // The target holds the bytes now; a folder that cannot be flushed only leaves the step less
    // durable, so it is no failure of the write.
    (void) syncFolder (target.getParentDirectory());
    return true;
}
bool is_atomic_write_temporary_name (std::string_view fileName)
{
    constexpr std::string_view suffix = ".tmp";
    constexpr size_t hexDigits = 16;
    if (fileName.size() != 1 + hexDigits + suffix.size() || fileName.front() != '.' || fileName.substr (1 + hexDigits) != suffix)
        return false;
    for (const auto c : fileName.substr (1, hexDigits))
        if (! ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}
} // namespace vamba

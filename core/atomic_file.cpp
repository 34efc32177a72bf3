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

#include "core/random_names.h"
#include "platform/file_errors.h"

namespace vamba
{
namespace
{
    /** Gives up after this many name clashes: with 64 random bits a clash means something else
        is filling the folder with such names on purpose. */
    constexpr int maxNameAttempts = 64;

    /** The program's own mark on its temporary files, so the start-up cleanup never takes a
        person's file of a similar name. */
    constexpr std::string_view temporaryPrefix = ".vamba_write_";
    constexpr std::string_view temporarySuffix = ".tmp";

    constexpr mode_t permissionBits = S_IRWXU | S_IRWXG | S_IRWXO;

    juce::Result failure (int error)
    {
        return juce::Result::fail (file_errors::reason_for (error));
    }

    /** Why a write fails on a file system that sets no bits: the folder takes new files, only
        their bits can't be set, so "permission denied" would send the person to the wrong place. */
    constexpr const char* notKeptPrivate = "the file system would not keep the file private (its permissions could not be set)";

    std::string temporaryPathFor (const juce::File& target, std::random_device& random)
    {
        // The name does not grow with the target's: every name the file system takes for the
        // target can be written. A leading dot hides the half-written file from folder listings.
        return target.getParentDirectory().getFullPathName().toStdString() + "/" + random_name (temporaryPrefix, temporarySuffix, random);
    }

    /** O_EXCL: the call fails instead of opening a file that exists (or a link planted under the
        name), so no other writer's temporary file is ever shared or followed. Mode 0666 leaves the
        permissions of a new file to the user's umask, as for any file the program writes.
        Answers the descriptor, or -1 with errno set (EEXIST when every name tried was taken). */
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
        return info.st_mode & permissionBits;
    }

    /** Gives the open temporary file the wanted bits. A file system may refuse (EPERM: every file
        there belongs to one other user, as on a FAT drive mounted for all): the file's own bits
        then do when they grant nothing the wanted ones lack, since the data is never readable by
        more people than the file it replaces allowed. Any other error is said as it is. */
    juce::Result givePermissionBits (int fd, mode_t wanted)
    {
        if (::fchmod (fd, wanted) == 0)
            return juce::Result::ok();
        const auto refused = errno;
        struct stat info {};
        if (::fstat (fd, &info) == 0 && (info.st_mode & permissionBits & ~wanted) == 0)
            return juce::Result::ok();
        return refused == EPERM ? juce::Result::fail (notKeptPrivate) : failure (refused);
    }

    /** Answers 0 or the error number; a write that takes no byte counts as a full disk. */
    int writeAll (int fd, const void* data, size_t numBytes)
    {
        const auto* bytes = static_cast<const char*> (data);
        while (numBytes > 0)
        {
            const auto written = ::write (fd, bytes, numBytes);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0) // a full disk, a size limit
                return errno;
            if (written == 0)
                return ENOSPC;
            bytes += written;
            numBytes -= (size_t) written;
        }
        return 0;
    }

    /** The steps on the open temporary file, in order; a failure is that of the first that
        failed. The bits are the file's before any byte is in it, so the data is never readable by
        more people than the file it replaces allowed. The data must be on disk before the rename
        makes it the target, or a crash right after could leave an empty file where the old one
        was. */
    juce::Result fillTemporary (int fd, std::optional<mode_t> bits, const void* data, size_t numBytes)
    {
        if (bits.has_value())
            if (auto given = givePermissionBits (fd, *bits); given.failed())
                return given;
        if (const auto error = writeAll (fd, data, numBytes); error != 0)
            return failure (error);
        return ::fsync (fd) == 0 ? juce::Result::ok() : failure (errno);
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

juce::Result write_file_atomically (const juce::File& target, const void* data, size_t numBytes)
{
    return write_file_atomically (target, data, numBytes, target);
}

namespace
{
    /** The write itself; the temporary file gets `bits` when set, otherwise the umask's. */
    juce::Result write_with_bits (const juce::File& target, const void* data, size_t numBytes, std::optional<mode_t> bits)
    {
        if (! target.getParentDirectory().isDirectory())
            return juce::Result::fail ("the folder does not exist");
        if (target.isDirectory())
            return failure (EISDIR);

        std::string temporary;
        const auto fd = createExclusively (target, temporary);
        if (fd < 0)
        {
            const auto error = errno;
            return error == EEXIST ? juce::Result::fail ("no free name for a temporary file") : failure (error);
        }

        auto result = fillTemporary (fd, bits, data, numBytes);
        if (::close (fd) != 0 && result.wasOk())
            result = failure (errno);

        // rename() replaces the target in one step: readers see the old file or the new one.
        if (result.wasOk() && ::rename (temporary.c_str(), target.getFullPathName().toRawUTF8()) != 0)
            result = failure (errno);
        if (result.failed())
        {
            ::unlink (temporary.c_str());
            return result;
        }
        // The target holds the bytes now; a folder that cannot be flushed only leaves the step less
        // durable, so it is no failure of the write.
        (void) syncFolder (target.getParentDirectory());
        return juce::Result::ok();
    }
} // namespace

juce::Result write_file_atomically (const juce::File& target, const void* data, size_t numBytes, const juce::File& permissionsOf)
{
    return write_with_bits (target, data, numBytes, permissionBitsOf (permissionsOf));
}

juce::Result write_private_file_atomically (const juce::File& target, const void* data, size_t numBytes)
{
    return write_with_bits (target, data, numBytes, mode_t (S_IRUSR | S_IWUSR));
}

bool is_atomic_write_temporary_name (std::string_view fileName)
{
    return is_random_name (fileName, temporaryPrefix, temporarySuffix);
}
} // namespace vamba

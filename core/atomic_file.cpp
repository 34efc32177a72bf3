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

    /** Bits a new file is created with: the umask decides, as for any file the program writes. */
    constexpr mode_t sharedCreateMode = 0666;
    /** A private file's: its owner's alone from its first byte, whatever the umask. */
    constexpr mode_t privateCreateMode = S_IRUSR | S_IWUSR;

    /** O_EXCL: the call fails instead of opening a file that exists (or a link planted under the
        name), so no other writer's temporary file is ever shared or followed. The umask narrows
        `createMode` further. Answers the descriptor, or -1 with errno set (EEXIST when every name
        tried was taken). */
    int createExclusively (const juce::File& target, std::string& path, mode_t createMode)
    {
        std::random_device random;
        for (int attempt = 0; attempt < maxNameAttempts; ++attempt)
        {
            path = temporaryPathFor (target, random);
            const auto fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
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

    /** The bits a temporary file is to have, and those it may keep where the file system sets
        none (`bearable`, none: only the wanted ones). */
    struct Bits
    {
        mode_t wanted = 0;
        std::optional<mode_t> bearable;
    };

    /** Gives the open temporary file the wanted bits. A file system may refuse (EPERM: every file
        there belongs to one other user, as on a FAT drive mounted for all): the file's own bits
        then do when they grant nothing the wanted ones lack, since the data is never readable by
        more people than the file it replaces allowed, or nothing the bearable ones lack (then
        `keptOwnBits` is set). Any other error is said as it is. */
    juce::Result givePermissionBits (int fd, const Bits& bits, bool& keptOwnBits)
    {
        if (::fchmod (fd, bits.wanted) == 0)
            return juce::Result::ok();
        const auto refused = errno;
        struct stat info {};
        if (::fstat (fd, &info) != 0)
            return failure (refused);
        const auto own = info.st_mode & permissionBits;
        if ((own & ~bits.wanted) == 0)
            return juce::Result::ok();
        if (refused == EPERM && bits.bearable.has_value() && (own & ~*bits.bearable) == 0)
        {
            keptOwnBits = true;
            return juce::Result::ok();
        }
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
    juce::Result fillTemporary (int fd, const std::optional<Bits>& bits, bool& keptOwnBits, const void* data, size_t numBytes)
    {
        if (bits.has_value())
            if (auto given = givePermissionBits (fd, *bits, keptOwnBits); given.failed())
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
    /** The write itself; the temporary file is created with `createMode` (narrowed by the umask),
        then gets `bits` when set. */
    juce::Result write_with_bits (const juce::File& target, const void* data, size_t numBytes, mode_t createMode, const std::optional<Bits>& bits, bool& keptOwnBits)
    {
        if (! target.getParentDirectory().isDirectory())
            return juce::Result::fail ("the folder does not exist");
        if (target.isDirectory())
            return failure (EISDIR);

        std::string temporary;
        const auto fd = createExclusively (target, temporary, createMode);
        if (fd < 0)
        {
            const auto error = errno;
            return error == EEXIST ? juce::Result::fail ("no free name for a temporary file") : failure (error);
        }

        auto result = fillTemporary (fd, bits, keptOwnBits, data, numBytes);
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
    std::optional<Bits> bits;
    if (const auto kept = permissionBitsOf (permissionsOf))
        bits = Bits { *kept, std::nullopt };
    bool keptOwnBits = false;
    return write_with_bits (target, data, numBytes, sharedCreateMode, bits, keptOwnBits);
}

juce::Result write_private_file_atomically (const juce::File& target, const void* data, size_t numBytes, const juce::File& fileBeside, Privacy& privacy)
{
    // Set again although the file is created with them: a umask may have taken some of the
    // owner's own away.
    const Bits bits { privateCreateMode, permissionBitsOf (fileBeside).value_or (permissionBits) };
    bool keptOwnBits = false;
    const auto written = write_with_bits (target, data, numBytes, privateCreateMode, bits, keptOwnBits);
    privacy = keptOwnBits ? Privacy::as_file_beside : Privacy::owner_only;
    return written;
}

bool is_atomic_write_temporary_name (std::string_view fileName)
{
    return is_random_name (fileName, temporaryPrefix, temporarySuffix);
}
} // namespace vamba

#include "presets/metadata_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_errors.h"

namespace vamba::presets
{
namespace
{
    /** Errors of flock that say the file system keeps no locks, rather than that one is held. */
    bool means_no_locks_here (int error)
    {
        return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL;
    }

    juce::String open_failure (int error)
    {
        // O_NOFOLLOW answers a link with ELOOP: the link is left alone.
        return error == ELOOP ? juce::String ("a link stands where the lock file should be") : file_errors::reason_for (error);
    }
} // namespace

juce::File MetadataWriteLock::lock_file_for (const juce::File& metadataFile)
{
    return metadataFile.getSiblingFile (metadataFile.getFileNameWithoutExtension() + ".lock");
}

MetadataWriteLock::MetadataWriteLock (const juce::File& metadataFile)
{
    // O_NONBLOCK: a FIFO placed there must not hold the open.
    const auto path = lock_file_for (metadataFile).getFullPathName();
    fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0 && errno != ELOOP && errno != EISDIR)
    {
        // A lock file this user may not write (made by another user) locks all the same: flock
        // needs no write access.
        const auto error = errno;
        fd = ::open (path.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
        {
            give_up (Outcome::unsupported, file_errors::reason_for (error));
            return;
        }
    }
    if (fd < 0)
    {
        give_up (Outcome::unusable, open_failure (errno));
        return;
    }

    struct stat info {};
    if (::fstat (fd, &info) != 0)
    {
        give_up (Outcome::unusable, file_errors::reason_for (errno));
        return;
    }
    if (! S_ISREG (info.st_mode))
    {
        give_up (Outcome::unusable, S_ISDIR (info.st_mode) ? file_errors::reason_for (EISDIR) : juce::String ("the lock file is not a regular file"));
        return;
    }

    if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
    {
        result = Outcome::held;
        return;
    }
    const auto error = errno;
    if (error == EWOULDBLOCK || error == EINTR)
        give_up (Outcome::busy, "another program holds it");
    else if (means_no_locks_here (error))
        give_up (Outcome::unsupported, file_errors::reason_for (error));
    else
        give_up (Outcome::unusable, file_errors::reason_for (error));
}

MetadataWriteLock::~MetadataWriteLock()
{
    // Closing the descriptor releases the lock.
    if (fd >= 0)
        ::close (fd);
}

void MetadataWriteLock::give_up (Outcome outcome, const juce::String& reason)
{
    if (fd >= 0)
        ::close (fd);
    fd = -1;
    result = outcome;
    why = reason;
}
} // namespace vamba::presets

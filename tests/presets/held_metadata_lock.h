#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <juce_core/juce_core.h>

#include "platform/file_errors.h"
#include "presets/metadata_lock.h"
#include "presets/preset_metadata.h"

namespace vamba::test
{
/** Another program holding the metadata's write lock: a child process that takes flock on the
    lock file and keeps it until `release` (or the end of this object). The child makes only raw
    system calls, as a child forked from a threaded process must. */
class Held_Metadata_Lock
{
public:
    Held_Metadata_Lock()
    {
        const auto file = presets::preset_metadata_file();
        if (file_errors::create_folder (file.getParentDirectory()).failed())
            return;
        lock_path = presets::MetadataWriteLock::lock_file_for (file).getFullPathName().toStdString();
        const auto& path = lock_path;
        int ready[2];
        if (::pipe (ready) != 0)
            return;
        if (::pipe (hold) != 0)
            return;

        child = ::fork();
        if (child == 0)
        {
            ::close (ready[0]);
            ::close (hold[1]);
            const auto fd = ::open (path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0 || ::syscall (SYS_flock, fd, LOCK_EX) != 0)
                ::_exit (1);
            const char taken = 1;
            (void) ! ::write (ready[1], &taken, 1);
            // Returns when the parent closes its end: then the lock goes with this process.
            char nothing = 0;
            (void) ! ::read (hold[0], &nothing, 1);
            ::_exit (0);
        }
        ::close (ready[1]);
        ::close (hold[0]);
        char taken = 0;
        held = child > 0 && ::read (ready[0], &taken, 1) == 1;
        ::close (ready[0]);
    }

    ~Held_Metadata_Lock() { release(); }

    Held_Metadata_Lock (const Held_Metadata_Lock&) = delete;
    Held_Metadata_Lock& operator= (const Held_Metadata_Lock&) = delete;

    /** Whether the child said it took the lock: true from the start until `release`, whatever
        happened since. A check after the start asks `still_held`. */
    bool holds() const { return held; }

    /** Whether the lock is held by the other program now, tried for real: the child still runs
        and a fresh descriptor on the lock file is refused the lock (EWOULDBLOCK). The system's own
        flock is called, not whatever a test puts in its place. */
    bool still_held() const
    {
        if (child <= 0 || ::waitpid (child, nullptr, WNOHANG) != 0)
            return false;
        const auto fd = ::open (lock_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        const auto refused = ::syscall (SYS_flock, fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        // Closing the descriptor lets go of a lock it took.
        ::close (fd);
        return refused;
    }

    /** The other program lets go (it ends). */
    void release()
    {
        if (child <= 0)
            return;
        ::close (hold[1]);
        int status = 0;
        ::waitpid (child, &status, 0);
        child = -1;
        held = false;
    }

private:
    std::string lock_path;
    pid_t child = -1;
    int hold[2] { -1, -1 };
    bool held = false;
};
} // namespace vamba::test

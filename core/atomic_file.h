#pragma once

#include <cstddef>
#include <string_view>

#include <juce_core/juce_core.h>

namespace vamba
{
/** Replaces `target` with the given bytes so that readers see either the old file or the new one,
    never part of one. The bytes go into a temporary file beside the target, created exclusively
    under a fresh random name of fixed length (so two writers of the same file, in this process or another, never
    share one), flushed to disk and then renamed over the target in one step, and the folder is flushed after
    the rename so that the new file survives a power cut. Creates no folder. A file it replaces
    keeps its permission bits (a private file stays private); a new one gets the user's umask.
    Where the file system refuses to set bits (a drive whose files all belong to one user), the
    temporary file's own bits are kept when they grant nothing the old file's did not; otherwise
    the write fails ("the file system would not keep the file private ..."), so a file never
    becomes more readable than it was.
    Answers success when the target now holds the bytes; on failure the target is as it was, no
    temporary file is left behind, and the message is the reason of the failed step
    (vamba::file_errors::reason_for: "permission denied", "no space left on the device", ...).
    Message thread or any worker thread, never the audio thread. */
juce::Result write_file_atomically (const juce::File& target, const void* data, size_t numBytes);

/** The same, with the permission bits of `permissionsOf` (when it is a file) instead of the
    target's: a copy of a file keeps its privacy. */
juce::Result write_file_atomically (const juce::File& target, const void* data, size_t numBytes, const juce::File& permissionsOf);

/** How a private file came out. */
enum class Privacy
{
    /** Readable and writable by its owner alone (mode 0600). */
    owner_only,
    /** With the bits a file system that sets none gave it, which grant nothing the file beside it
        does not. */
    as_file_beside,
};

/** The same for a file only its owner may read and write (mode 0600), whatever the umask and
    whatever stood at the target before. Its temporary file is created with that mode, so none of
    its bytes is ever readable by anyone else. Where the file system sets no bits at all (the file
    does not come out within 0600 and setting them is refused), the file is still written when its
    bits grant nothing `fileBeside` does not (any bits when that file is missing: the file system
    would give it the same), and `privacy` says so; otherwise the write fails as above. */
juce::Result write_private_file_atomically (const juce::File& target, const void* data, size_t numBytes, const juce::File& fileBeside, Privacy& privacy);

/** Whether a file name is one the writer above gives its temporary files: ".vamba_write_", 16
    lower-case hexadecimal digits, ".tmp". Such a file outlives its write only when the process
    was killed. */
bool is_atomic_write_temporary_name (std::string_view fileName);
} // namespace vamba

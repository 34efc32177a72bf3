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
    Returns whether the target now holds the bytes; on failure the target is as it was and no
    temporary file is left behind. Message thread or any worker thread, never the audio thread. */
bool write_file_atomically (const juce::File& target, const void* data, size_t numBytes);

/** The same, with the permission bits of `permissionsOf` (when it is a file) instead of the
    target's: a copy of a file keeps its privacy. */
bool write_file_atomically (const juce::File& target, const void* data, size_t numBytes, const juce::File& permissionsOf);

/** Whether a file name is one the writer above gives its temporary files: a dot, 16 lower-case
    hexadecimal digits, ".tmp". Such a file outlives its write only when the process was killed. */
bool is_atomic_write_temporary_name (std::string_view fileName);
} // namespace vamba

#pragma once

#include <cstddef>

#include <juce_core/juce_core.h>

namespace vamba
{
/** Replaces `target` with the given bytes so that readers see either the old file or the new one,
    never part of one. The bytes go into a temporary file beside the target, created exclusively
    under a fresh random name of fixed length (so two writers of the same file, in this process or another, never
    share one), flushed to disk and then renamed over the target in one step, and the folder is flushed after
    the rename so that the new file survives a power cut. Creates no folder.
    Returns whether the target now holds the bytes; on failure the target is as it was and no
    temporary file is left behind. Message thread or any worker thread, never the audio thread. */
bool write_file_atomically (const juce::File& target, const void* data, size_t numBytes);
} // namespace vamba

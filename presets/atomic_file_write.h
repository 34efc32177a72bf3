#pragma once

#include <cstddef>

#include <juce_core/juce_core.h>

namespace vamba::presets
{
/** Writes the bytes to a hidden temporary file beside the target and renames it over the target,
    so readers see the old file or the new one, never half of one, and a failed write leaves the
    old file as it was. The target's folder must exist. Returns whether the target now holds the bytes. */
bool replace_file_atomically (const juce::File& target, const void* data, size_t numBytes);
} // namespace vamba::presets

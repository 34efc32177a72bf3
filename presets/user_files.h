#pragma once

#include <cstddef>
#include <cstdint>

#include <juce_core/juce_core.h>

/** The files a person saves and deletes by hand (presets and voice presets): every failure comes
    back with a short reason to show where the action came from. Message thread. */
namespace vamba::presets
{
/** Whether the person made the file read-only: it exists and none of its write permission bits is
    set. The bits are read rather than asked of access(), which lets the superuser write anyway. */
bool is_write_protected (const juce::File& file);

/** Replaces the file with the bytes in one step (vamba::write_file_atomically). A write-protected
    file is never replaced: the failure says "<name> is write-protected". Otherwise the failure's
    message is the system's reason ("no space left on the device", "permission denied", ...). */
juce::Result write_user_file (const juce::File& file, const void* data, size_t numBytes);

/** Deletes the file; the failure's message is the reason. */
juce::Result delete_user_file (const juce::File& file);

/** Why a file that was to be loaded could not be: "the file no longer exists", "it is not a file",
    "the file is too large", the system's reason when it can't be read, or else "the file is damaged". */
juce::String reason_file_did_not_load (const juce::File& file, int64_t maxBytes);
} // namespace vamba::presets

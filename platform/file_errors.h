#pragma once

#include <juce_core/juce_core.h>

/** Short reasons for failed file operations, worded for the person who asked for them. */
namespace vamba::file_errors
{
/** The reason for a system error number of a file operation: "no space left on the device" for
    ENOSPC, "the disk quota is used up" for EDQUOT, "permission denied" for EACCES and EPERM, "the
    disk is read-only" for EROFS, and so on; the system's own text (lower-cased) for the rare others. */
juce::String reason_for (int error);

/** Creates the folder and its missing parents. Answers success when it is a folder now, otherwise
    a failure whose message is the reason (see reason_for). */
juce::Result create_folder (const juce::File& folder);
} // namespace vamba::file_errors

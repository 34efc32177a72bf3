#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <juce_core/juce_core.h>

#include "presets/file_system.h"
#include "presets/metadata_changes.h"

namespace vamba::presets
{
/** Metadata changes that a run could not write before it ended (another program held the file's
    lock), kept in a file of their own beside the metadata file until a later run writes them.
    Each run keeps its own file, so two instances that end with changes waiting keep both. */
struct WaitingChanges
{
    juce::File file;
    /** The file as it was read, so that only that very file is removed once applied. */
    FileIdentity identity;
    MetadataChanges changes;
};

/** Whether the name is one that keep_waiting_changes gives: "presets_metadata.waiting_", 16
    lower-case hexadecimal digits, ".json". */
bool is_waiting_changes_name (std::string_view fileName);

/** Writes the changes into a new file beside the metadata file, atomically and readable by the
    user alone; answers the file, or the reason it could not be written. */
juce::Result keep_waiting_changes (const MetadataChanges& changes, juce::File& kept);

/** Whether any file of waiting changes stands beside the metadata file. */
bool waiting_changes_exist();

/** The files of waiting changes beside the metadata file, read. A file that can't be read or
    understood is left as it is, and logged once per run. Message thread only. */
std::vector<WaitingChanges> read_waiting_changes();

/** Removes a file of waiting changes once they are in the metadata file, only when the file at its
    path is still the one that was read; logs that they were applied. */
void remove_applied (const WaitingChanges& waiting);
} // namespace vamba::presets

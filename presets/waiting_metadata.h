#pragma once

#include <cstdint>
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

/** What the changes kept for a later run may name: the running program's preset folder and
    initial preset. */
ChangePlaces waiting_change_places();

/** Writes the changes into a new file beside the metadata file, atomically and readable by the
    user alone from its first byte; answers the file, or the reason it could not be written. Only
    what read_waiting_changes takes is written: changes it would refuse are left out, and the
    changes in their order up to the size it reads (file_limits::waiting_metadata_bytes); each
    loss is logged with the number of changes lost. Where the file system sets no permission bits,
    the file is kept as readable as the metadata file beside it, with one log line. */
juce::Result keep_waiting_changes (const MetadataChanges& changes, juce::File& kept);

/** Whether any file of waiting changes stands beside the metadata file. */
bool waiting_changes_exist();

/** The files of waiting changes beside the metadata file, as one read found them. */
struct WaitingChangesRead
{
    std::vector<WaitingChanges> files;
    /** Whether a file stands that could not be read or understood: what it holds (a pack's move,
        say) is unknown, so no entry may leave the metadata file while it stands. */
    bool unreadable_stands = false;
};

/** Reads the files of waiting changes, each only when it is a regular file (not a link) of at
    most file_limits::waiting_metadata_bytes holding changes metadata_changes_from_json takes with
    waiting_change_places. A file that can't be read or understood is refused whole, left as it
    is, and logged once per run. Message thread only. */
WaitingChangesRead read_waiting_changes();

/** The latest time stamp of the waiting changes read so far in this run, none before any was. */
std::optional<int64_t> latest_waiting_change_read();

/** Removes a file of waiting changes once they are in the metadata file, only when the file at its
    path is still the one that was read; logs that they were applied. */
void remove_applied (const WaitingChanges& waiting);
} // namespace vamba::presets

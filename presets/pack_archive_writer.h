#pragma once

#include <atomic>
#include <vector>

#include <juce_core/juce_core.h>

#include "presets/preset_database.h"

namespace vamba::presets
{
/** The files of one pack archive, copied out of the pack record when the export starts, so that
    a rescan while the folder chooser is open changes nothing of it. */
struct PackArchiveContents
{
    juce::String name;
    std::vector<juce::File> presets; // in the pack's preset order
    juce::File image;                // may be missing: the archive is then written without it
};

PackArchiveContents archive_contents_of (const PresetDatabase::PackInfo& pack);

/** Writes "<name>.zorvelo" into the folder: the preset files, then the image, each under its file
    name alone, deflated at level 9 with its modification time. The archive is written through the
    atomic writer (core/atomic_file.h) only when every entry went in, so it replaces an earlier one
    whole, flushed to disk and with that file's permission bits; a missing image is left out. A failure names what went wrong and leaves any earlier archive in place. `stop`, when
    given, is looked at between files (and between chunks of one): once set, the writing ends with
    a failure, leaving nothing behind. */
juce::Result write_pack_archive (const PackArchiveContents& contents, const juce::File& folder, const std::atomic<bool>* stop = nullptr);
} // namespace vamba::presets

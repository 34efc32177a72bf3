#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <juce_core/juce_core.h>

#include "presets/file_system.h"
#include "presets/preset_database.h"

namespace vamba::presets
{
/** The raw file names of a pack's presets, at the top of its folder. */
using PresetNames = std::set<std::string, std::less<>>;

/** One entry of a pack folder as a count found it: what tells it was added, removed or rewritten
    by the next count. */
struct PackEntry
{
    /** Read without following a link (a link is an entry of its own); none when it can't be read. */
    std::optional<FileIdentity> identity;
    /** A folder itself, not a link to one. */
    bool folder = false;
    /** A folder that could not be read to its end. */
    bool unreadable = false;

    bool operator== (const PackEntry&) const = default;
};

/** What a pack folder holds, counted before the folder goes (deleted, or replaced by an import):
    the whole folder goes, so the question says more than the presets the browser lists. */
struct PackContents
{
    /** Every entry below the folder, by its raw path inside it ("samples/kick.wav"), the folder
        itself as "". Two counts with equal entries found the same folder with the same files. */
    std::map<std::string, PackEntry> entries;
    /** The entries at the folder's top named as its presets. */
    int presets = 0;
    /** Every other file inside it, in its subfolders too; a link counts as one file and is not
        followed. A folder itself is not a file. */
    int other_files = 0;
    /** The folders inside it (its own included) that can't be read whole: their content is unknown. */
    int unreadable_folders = 0;
    /** The entries at the folder's top other than its presets, in the byte order of their names:
        a folder's name ends in "/", and bytes that are not UTF-8 show as \xNN. */
    juce::StringArray other_names;
};

/** The presets the pack's record lists, as names in its folder. */
PresetNames listed_preset_names (const PresetDatabase::PackInfo& pack);

/** The preset files at the top of the folder, as a scan of it finds them. */
PresetNames preset_names_in (const juce::File& folder);

/** Counts what the folder holds; the names in `presets` are its presets. A file standing where
    the folder goes is one other file. */
PackContents contents_of_pack_folder (const juce::File& folder, const PresetNames& presets);

/** "1 other file", "3 other files", ... */
juce::String count_of (int count, const char* one, const char* many);

/** The counts in words, the presets first (only when `withPresets`), then those of the others
    that are not zero: "2 presets", "1 preset and 3 other files", "3 other files and 1 unreadable
    folder". */
juce::String contents_in_words (const PackContents& contents, bool withPresets);
} // namespace vamba::presets

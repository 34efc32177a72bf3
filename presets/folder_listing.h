#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <juce_core/juce_core.h>

namespace vamba::presets
{
/** The entry `name` directly inside `folder`, or nothing when the name would lead anywhere else:
    empty, "." or "..", or holding a "/" or a NUL. The path is built from the folder's full path,
    so a name starting with "~" stays a plain name (juce::File::getChildFile reads it as a home
    folder). */
std::optional<juce::File> child_inside (const juce::File& folder, const juce::String& name);

/** What a listing looks for, after following links. */
enum class EntryKind
{
    folders,
    regular_files,
};

/** What one reading of a folder found. Only a folder read whole tells that a name is gone. */
struct FolderListing
{
    /** An entry whose name was listed but whose kind could not be found out: a link whose target
        is away (a drive that is not plugged in), or one the system refused to describe. It may be
        what was asked for. */
    struct UnknownEntry
    {
        juce::File file;
        /** Short and worded for the person: "the linked folder is missing", "permission denied". */
        juce::String reason;
    };

    std::vector<juce::File> entries;
    std::vector<UnknownEntry> unknown;
    /** Why the folder could not be opened or read to its end ("permission denied", "the disk
        reported an error", "too many files are open"); empty when it was read whole. */
    juce::String failure;

    bool read_whole() const noexcept { return failure.isEmpty(); }
};

/** The entries directly inside the folder (hidden ones included) of the kind asked for whose
    names pass `wanted` (all names when it is empty), in the order the file system lists them.

    A wanted entry is left out with one log line when its name is not valid UTF-8 (a juce::File
    made from it would name another path, one that points nowhere), or when it is neither a folder
    nor a regular file (a FIFO, a device, a socket): opening those would block or never end. A
    wanted entry whose kind cannot be found out goes to `unknown`, logged. Entries of the
    other kind are left out quietly. Never throws but for running out of memory. */
FolderListing read_folder (const juce::File& folder, EntryKind kind, const std::function<bool (std::string_view rawName)>& wanted = {});

/** The entries of read_folder alone: for readers to whom a folder they cannot read is an empty one. */
std::vector<juce::File> list_folder (const juce::File& folder, EntryKind kind, const std::function<bool (std::string_view rawName)>& wanted = {});

/** Whether a raw file name ends with the (lower-case ASCII) ending, in any case. File systems here
    are case-sensitive; the program's extensions are matched without regard to case. */
bool ends_with_ignoring_case (std::string_view rawName, std::string_view lowerCaseEnding);

/** Whether a raw file name ends in ".orvelo", in any case. */
bool has_preset_extension (std::string_view rawName);
} // namespace vamba::presets

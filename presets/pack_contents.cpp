/*
 * Counts what a pack folder holds before it is deleted or replaced, so a question can name it and
 * a later count can tell whether anything changed. contents_of_pack_folder records the top as the
 * entry "", walks everything below it with read_entries_below, then count_entries sorts the
 * entries into presets at the top, other files and unreadable folders, naming the top's other
 * entries through readable_name. The preset names come from the pack's record or from a scan, and
 * contents_in_words turns the counts into words.
 */
#include "presets/pack_contents.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/utf8.h"
#include "presets/file_system.h"
#include "presets/folder_listing.h"

namespace vamba::presets
{
namespace
{
    namespace fs = std::filesystem;

    /** The name as the person reads it on one line: valid UTF-8 as it is, but for control
        characters, which show as \xNN as any byte that is not UTF-8 does. */
    juce::String readable_name (const std::string& raw)
    {
        // Each step copies one whole UTF-8 character or escapes one byte: "a\tb" becomes "a\x09b",
        // a stray 0xff byte becomes "\xff", and "é" stays as its two bytes.
        const auto* bytes = reinterpret_cast<const uint8_t*> (raw.data());
        std::string text;
        for (size_t i = 0; i < raw.size();)
        {
            const auto start = i;
            char32_t c;
            if (utf8::readUTF8 (bytes, raw.size(), i, c) && c >= 0x20 && c != 0x7f)
            {
                text.append (raw, start, i - start);
                continue;
            }
            // i goes back to the start whatever the failed read did with it, so exactly one byte
            // is escaped and the next character is tried after it.
            i = start;
            char escaped[8];
            std::snprintf (escaped, sizeof (escaped), "\\x%02x", bytes[i]);
            text += escaped;
            ++i;
        }
        return juce::String::fromUTF8 (text.data(), (int) text.size());
    }

    /** Reads every entry below `top` into `entries` under its path inside it, a link as one entry
        not followed, and marks each folder that can't be read to its end. */
    void read_entries_below (const fs::path& top, std::map<std::string, PackEntry>& entries)
    {
        std::vector<std::string> folders { "" };
        while (! folders.empty())
        {
            const auto folder = std::move (folders.back());
            folders.pop_back();
            const auto prefix = folder.empty() ? folder : folder + "/";
            std::error_code error;
            fs::directory_iterator entry (folder.empty() ? top : top / folder, error);
            for (; ! error && entry != fs::directory_iterator(); entry.increment (error))
            {
                auto path = prefix + entry->path().filename().string();
                PackEntry found;
                struct stat info {};
                // lstat, not stat: a link is recorded as itself, so a link to a folder is no
                // folder here and is never descended. When lstat fails the entry has no identity
                // and counts as a file.
                if (::lstat (entry->path().c_str(), &info) == 0)
                {
                    found.identity = identity_from (info);
                    found.folder = S_ISDIR (info.st_mode);
                }
                if (found.folder)
                    folders.push_back (path);
                entries.insert_or_assign (std::move (path), found);
            }
            // An error ends this folder's listing; the folder's own entry is marked, and for the
            // top that is the "" entry the caller made.
            if (error)
                entries[folder].unreadable = true;
        }
    }

    /** The counts and the names of the top, from the entries found. */
    void count_entries (PackContents& contents, const PresetNames& presets)
    {
        for (const auto& [path, entry] : contents.entries)
        {
            // The top's own entry "" is not at the top, so a top that is a file falls to the last
            // branch and counts as one other file.
            const bool atTop = ! path.empty() && path.find ('/') == std::string::npos;
            if (entry.unreadable)
                ++contents.unreadable_folders;
            if (entry.folder)
            {
                if (atTop)
                    contents.other_names.add (readable_name (path) + "/");
            }
            else if (atTop && presets.contains (path))
            {
                ++contents.presets;
            }
            else
            {
                ++contents.other_files;
                if (atTop)
                    contents.other_names.add (readable_name (path));
            }
        }
    }
} // namespace

PresetNames listed_preset_names (const PresetDatabase::PackInfo& pack)
{
    PresetNames names;
    const fs::path folder { std::string (pack.path) };
    for (const auto& preset : pack.presets)
    {
        const fs::path path { std::string (preset.path) };
        // Only presets directly in the pack's folder count; one in a subfolder, or recorded under
        // another path, gives no name.
        if (path.parent_path() == folder)
            names.insert (path.filename().string());
    }
    return names;
}

PresetNames preset_names_in (const juce::File& folder)
{
    PresetNames names;
    for (const auto& preset : list_folder (folder, EntryKind::regular_files, has_preset_extension))
        names.insert (to_std_path (preset).filename().string());
    return names;
}

PackContents contents_of_pack_folder (const juce::File& folder, const PresetNames& presets)
{
    PackContents contents;
    const auto top = to_std_path (folder);
    if (folder.isDirectory())
    {
        contents.entries[""] = { identity_of (top), true, false };
        read_entries_below (top, contents.entries);
    }
    else if (const auto identity = identity_of (top))
    {
        contents.entries[""] = { identity, false, false };
    }
    // The entries come in the byte order of their paths: the top's names are named in that order.
    count_entries (contents, presets);
    return contents;
}

juce::String count_of (int count, const char* one, const char* many)
{
    return juce::String (count) + " " + (count == 1 ? one : many);
}

juce::String contents_in_words (const PackContents& contents, bool withPresets)
{
    juce::StringArray parts;
    if (withPresets)
        parts.add (count_of (contents.presets, "preset", "presets"));
    if (contents.other_files > 0)
        parts.add (count_of (contents.other_files, "other file", "other files"));
    if (contents.unreadable_folders > 0)
        parts.add (count_of (contents.unreadable_folders, "unreadable folder", "unreadable folders"));

    // With nothing added, parts[0] is the empty string JUCE gives for a missing index. Three parts
    // join as "2 presets, 1 other file and 1 unreadable folder".
    auto text = parts[0];
    for (int i = 1; i < parts.size(); ++i)
        text += (i == parts.size() - 1 ? " and " : ", ") + parts[i];
    return text;
}
} // namespace vamba::presets

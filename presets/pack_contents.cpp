#include "presets/pack_contents.h"

#include <algorithm>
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
            i = start;
            char escaped[8];
            std::snprintf (escaped, sizeof (escaped), "\\x%02x", bytes[i]);
            text += escaped;
            ++i;
        }
        return juce::String::fromUTF8 (text.data(), (int) text.size());
    }

    /** Counts the files below `top`, each link as one, and each folder that can't be read whole. */
    void count_below (const fs::path& top, PackContents& contents)
    {
        std::vector<fs::path> folders { top };
        while (! folders.empty())
        {
            const auto folder = std::move (folders.back());
            folders.pop_back();
            std::error_code error;
            fs::directory_iterator entry (folder, error);
            for (; ! error && entry != fs::directory_iterator(); entry.increment (error))
            {
                if (is_real_folder (entry->path()))
                    folders.push_back (entry->path());
                else
                    ++contents.other_files;
            }
            if (error)
                ++contents.unreadable_folders;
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
    if (! folder.isDirectory())
    {
        if (something_stands_at (folder))
            contents.other_files = 1;
        return contents;
    }

    // The top is walked here, to tell the presets and to name the rest; below it only counted.
    std::vector<std::pair<std::string, bool>> others; // raw name, whether a folder
    std::error_code error;
    fs::directory_iterator entry (to_std_path (folder), error);
    for (; ! error && entry != fs::directory_iterator(); entry.increment (error))
    {
        auto name = entry->path().filename().string();
        if (is_real_folder (entry->path()))
        {
            count_below (entry->path(), contents);
            others.emplace_back (std::move (name), true);
        }
        else if (presets.contains (name))
        {
            ++contents.presets;
        }
        else
        {
            ++contents.other_files;
            others.emplace_back (std::move (name), false);
        }
    }
    if (error)
        ++contents.unreadable_folders;

    std::sort (others.begin(), others.end());
    for (const auto& [name, isFolder] : others)
        contents.other_names.add (readable_name (name) + (isFolder ? "/" : ""));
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

    auto text = parts[0];
    for (int i = 1; i < parts.size(); ++i)
        text += (i == parts.size() - 1 ? " and " : ", ") + parts[i];
    return text;
}
} // namespace vamba::presets

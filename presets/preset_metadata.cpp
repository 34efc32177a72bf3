#include "presets/preset_metadata.h"

#include <stdexcept>
#include <string>

#include "core/json_utils.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "presets/preset_database.h"

namespace vamba::presets
{
namespace
{
    const nlohmann::json* entry_for (const nlohmann::json& metadata, std::string_view path)
    {
        if (! metadata.is_object())
            return nullptr;
        const auto entry = metadata.find (std::string { path });
        if (entry == metadata.end() || ! entry->is_object())
            return nullptr;
        return &*entry;
    }

    /** Moves a file that could not be used out of the way of the next write, keeping any older copy. */
    void keep_as_backup (const juce::File& file)
    {
        if (! file.existsAsFile() || file.getSize() == 0)
            return;

        auto backup = file.getSiblingFile (file.getFileName() + ".bak");
        if (backup.exists())
            backup = backup.getNonexistentSibling();
        if (file.moveFileTo (backup))
            chowdsp::log ("Kept unreadable preset metadata as: {}", backup.getFullPathName());
    }
} // namespace

juce::File preset_metadata_file()
{
    return constants::getSettingsFolderPath().getChildFile ("custom_tags/presets_metadata.json");
}

bool is_valid_metadata_entry (const nlohmann::json& entry)
{
    if (! entry.is_object())
        return false;
    const auto flag = entry.find (std::string { pack_user_tag });
    return flag == entry.end() || flag->is_boolean();
}

nlohmann::json read_preset_metadata (int64_t maxBytes)
{
    const auto file = preset_metadata_file();
    // Normal until the first colour tag or user pack is stored: nothing to read, nothing wrong.
    if (! file.exists())
    {
        chowdsp::log ("No preset metadata file yet: {}", file.getFullPathName());
        return nlohmann::json::object();
    }

    try
    {
        // The program writes this file as UTF-16: bytes that are not Unicode text are damage, and
        // reading them as another encoding would silently lose the tags of non-ASCII paths.
        auto metadata = chowdsp::JSONUtils::fromFile (file, maxBytes, chowdsp::JSONUtils::TextCheck::unicodeOnly);
        if (metadata.is_null())
            return nlohmann::json::object();
        if (! metadata.is_object())
            throw std::runtime_error ("unexpected layout in " + file.getFullPathName().toStdString() + ": not an object");

        // A damaged entry costs only its own pack's or preset's tag.
        size_t dropped = 0;
        for (auto entry = metadata.begin(); entry != metadata.end();)
        {
            if (is_valid_metadata_entry (*entry))
            {
                ++entry;
                continue;
            }
            entry = metadata.erase (entry);
            ++dropped;
        }
        if (dropped > 0)
            chowdsp::log ("Ignored {} malformed preset metadata entries in {}", dropped, file.getFullPathName());
        return metadata;
    }
    catch (const std::exception& e)
    {
        chowdsp::log ("Error loading preset metadata: {}", e.what());
    }
    catch (...)
    {
        chowdsp::log ("Error loading preset metadata: unknown exception");
    }

    keep_as_backup (file);
    return nlohmann::json::object();
}

bool stored_user_pack (const nlohmann::json& metadata, std::string_view path)
{
    if (const auto* entry = entry_for (metadata, path))
        if (const auto flag = entry->find (std::string { pack_user_tag }); flag != entry->end() && flag->is_boolean())
            return flag->get<bool>();
    return false;
}

PresetColourTag stored_colour (const nlohmann::json& metadata, std::string_view path)
{
    auto colour = PresetColourTag::grey;
    if (const auto* entry = entry_for (metadata, path))
        if (const auto tag = entry->find (std::string { colour_tag }); tag != entry->end())
            from_json (*tag, colour);
    return colour;
}

void save_preset_metadata (const PresetDatabase& database)
{
    try
    {
        const auto file = preset_metadata_file();
        // The writer creates no folders.
        file.getParentDirectory().createDirectory();

        auto document = nlohmann::json::object();
        for (const auto& pack : database.packs)
        {
            document[std::string { pack.path }] = { { std::string { pack_user_tag }, pack.user_pack } };
            for (const auto& preset : pack.presets)
            {
                nlohmann::json colour;
                to_json (colour, preset.colour);
                document[std::string { preset.path }] = { { std::string { colour_tag }, colour } };
            }
        }

        if (! chowdsp::JSONUtils::toFile (document, file, 4, ' '))
            throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
    }
    catch (const std::exception& e)
    {
        chowdsp::log ("Error saving preset metadata: {}", e.what());
    }
    catch (...)
    {
        chowdsp::log ("Error saving preset metadata: unknown exception");
    }
}
} // namespace vamba::presets

#include "presets/preset_database.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/folders.h"
#include "platform/log.h"
#include "presets/preset_metadata.h"

namespace vamba::presets
{
namespace
{
    using PackInfo = PresetDatabase::PackInfo;
    using PresetInfo = PresetDatabase::PresetInfo;

    constexpr std::string_view factory_pack_name = "Factory";
    constexpr std::string_view voice_presets_folder = "Voice Presets";

    std::string_view copy_to_arena (chowdsp::ChainedArenaAllocator& arena, std::string_view text)
    {
        auto* bytes = static_cast<char*> (arena.allocate_bytes (text.size(), 1));
        if (! text.empty())
            std::memcpy (bytes, text.data(), text.size());
        return { bytes, text.size() };
    }

    std::string_view copy_to_arena (chowdsp::ChainedArenaAllocator& arena, const juce::String& text)
    {
        return copy_to_arena (arena, std::string_view { text.toRawUTF8(), text.getNumBytesAsUTF8() });
    }

    /** Zeroed records from the arena, constructed in place. */
    template <typename Record>
    std::span<Record> allocate_records (chowdsp::ChainedArenaAllocator& arena, size_t count)
    {
        auto* records = arena.allocate<Record> (count, 8);
        for (size_t i = 0; i < count; ++i)
            new (records + i) Record {};
        return { records, count };
    }

    /** Byte order of the names (unsigned bytes: std::string_view compares like memcmp). */
    bool name_before (std::string_view a, std::string_view b) { return a < b; }

    bool pack_before (const PackInfo& a, const PackInfo& b)
    {
        const auto aFactory = a.name == factory_pack_name;
        const auto bFactory = b.name == factory_pack_name;
        if (aFactory != bFactory)
            return aFactory;
        return name_before (a.name, b.name);
    }

    bool has_preset_extension (const juce::File& file)
    {
        // File systems here are case-sensitive; the extension is matched without regard to case.
        return file.getFileName().endsWithIgnoreCase (".orvelo");
    }

    /** The pack's image in the thumbnails folder: PNG, then JPEG, then JPG named after the pack;
        failing those a copy of the default image, taken whether or not the copy worked. */
    juce::String image_for_pack (const juce::String& packName, const juce::Array<juce::File>& thumbnails, const juce::File& thumbnailsFolder)
    {
        for (const auto* extension : { "png", "jpeg", "jpg" })
            for (const auto& image : thumbnails)
                if (image.getFileNameWithoutExtension() == packName && image.getFileExtension().equalsIgnoreCase (juce::String (".") + extension))
                    return image.getFullPathName();

        const auto fallback = thumbnailsFolder.getChildFile (packName + ".png");
        thumbnailsFolder.getChildFile ("_DEFAULT.png").copyFileTo (fallback);
        return fallback.getFullPathName();
    }

    void chain_packs (std::span<PackInfo> packs)
    {
        for (size_t i = 0; i + 1 < packs.size(); ++i)
        {
            packs[i].next = &packs[i + 1];
            packs[i + 1].previous = &packs[i];
        }
    }

    void chain_presets (std::span<PresetInfo> presets)
    {
        for (size_t i = 0; i + 1 < presets.size(); ++i)
        {
            presets[i].next = &presets[i + 1];
            presets[i + 1].previous = &presets[i];
        }
    }

    void log_corrupt_file (const juce::File& file, const char* error)
    {
        chowdsp::log ("Failed to scan corrupt preset file: {}, Error: {}", file.getFullPathName(), error);
    }

    void scan_initial_preset (PackInfo& initPack, chowdsp::ChainedArenaAllocator& arena, const nlohmann::json& metadata)
    {
        const auto file = constants::getSettingsFolderPath().getChildFile ("INIT.orvelo");
        if (! file.existsAsFile())
        {
            chowdsp::log ("WARNING: INIT preset is missing!");
            return;
        }

        auto presets = allocate_records<PresetInfo> (arena, 1);
        auto& preset = presets[0];
        preset.pack = &initPack;
        preset.path = copy_to_arena (arena, file.getFullPathName());
        initPack.presets = presets;

        try
        {
            load_preset_info (file, preset, arena);
        }
        catch (const std::exception& e)
        {
            // Listed all the same, without name or identifier.
            log_corrupt_file (file, e.what());
        }
        preset.colour = stored_colour (metadata, preset.path);
    }

    void scan_pack_presets (PackInfo& pack, chowdsp::ChainedArenaAllocator& arena, const nlohmann::json& metadata)
    {
        const juce::File folder { juce::String::fromUTF8 (pack.path.data(), (int) pack.path.size()) };

        // Listed once: the table is sized from this very list, so a file that appears meanwhile
        // cannot push a record past its end.
        juce::Array<juce::File> files;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
            if (has_preset_extension (file))
                files.add (file);

        auto presets = allocate_records<PresetInfo> (arena, (size_t) files.size());
        size_t count = 0;
        for (const auto& file : files)
        {
            auto& preset = presets[count];
            preset = PresetInfo {};
            preset.pack = &pack;
            preset.path = copy_to_arena (arena, file.getFullPathName());
            try
            {
                load_preset_info (file, preset, arena);
            }
            catch (const std::exception& e)
            {
                log_corrupt_file (file, e.what());
                preset = PresetInfo {};
                continue;
            }
            preset.colour = stored_colour (metadata, preset.path);
            ++count;
        }

        auto kept = presets.first (count);
        std::sort (kept.begin(), kept.end(), [] (const PresetInfo& a, const PresetInfo& b) { return name_before (a.name, b.name); });
        chain_presets (kept);
        pack.presets = kept;
    }

    std::string trimmed_and_stripped (std::string line)
    {
        const auto isSpace = [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
        const auto first = std::find_if_not (line.begin(), line.end(), isSpace);
        const auto last = std::find_if_not (line.rbegin(), line.rend(), isSpace).base();
        std::string result;
        for (auto it = first; it < last; ++it)
            if (*it != '"' && *it != ',')
                result += *it;
        return result;
    }

    bool starts_with (const std::string& text, std::string_view prefix)
    {
        return text.size() >= prefix.size() && std::string_view { text }.substr (0, prefix.size()) == prefix;
    }
} // namespace

PresetDatabase::PresetDatabase() = default;

PresetDatabase::~PresetDatabase()
{
    try
    {
        if (! packs.empty())
            save_preset_metadata (*this);
    }
    catch (...)
    {
    }
}

void PresetDatabase::load_from_directory (const juce::File& root)
{
    // Colour tags edited since the last scan live only in the records until written here.
    if (! packs.empty())
        save_preset_metadata (*this);

    const auto metadata = read_preset_metadata();

    try
    {
        auto newPacks = scan_packs (root, arena, metadata);
        for (auto& pack : newPacks)
        {
            if (pack.name.empty() && pack.path.empty())
                scan_initial_preset (pack, arena, metadata);
            else
                scan_pack_presets (pack, arena, metadata);
        }

        if (newPacks.size() > 1)
            for (auto& pack : newPacks.subspan (1))
                if (pack.name != factory_pack_name)
                    pack.user_pack = true;

        packs = newPacks;
    }
    catch (const std::exception& e)
    {
        // Only running out of memory gets here; the previous catalogue stays.
        chowdsp::log ("Error scanning presets: {}", e.what());
        return;
    }

    save_preset_metadata (*this);
    database_changed();
}

std::span<PresetDatabase::PackInfo> scan_packs (const juce::File& root, chowdsp::ChainedArenaAllocator& arena, const nlohmann::json& metadata)
{
    juce::Array<juce::File> folders;
    for (const auto& folder : root.findChildFiles (juce::File::findDirectories, false, "*"))
        if (folder.getFileName().toStdString() != voice_presets_folder)
            folders.add (folder);

    const auto thumbnailsFolder = constants::getSettingsFolderPath().getChildFile ("thumbnails");
    const auto thumbnails = thumbnailsFolder.findChildFiles (juce::File::findFiles, false, "*");

    auto packs = allocate_records<PackInfo> (arena, (size_t) folders.size() + 1);
    for (int i = 0; i < folders.size(); ++i)
    {
        auto& pack = packs[(size_t) i + 1];
        const auto name = folders[i].getFileName();
        pack.name = copy_to_arena (arena, name);
        pack.path = copy_to_arena (arena, folders[i].getFullPathName());
        pack.user_pack = stored_user_pack (metadata, pack.path);
        pack.image_path = copy_to_arena (arena, image_for_pack (name, thumbnails, thumbnailsFolder));
    }

    std::sort (packs.begin() + 1, packs.end(), pack_before);
    chain_packs (packs);
    return packs;
}

void load_preset_info (const juce::File& file, PresetDatabase::PresetInfo& info, chowdsp::ChainedArenaAllocator& arena)
{
    // Four lines, each up to its line feed; a file that does not open reads as four empty lines.
    std::string lines[4];
    {
        juce::FileInputStream stream (file);
        if (stream.openedOk())
        {
            // The header lines of a real preset are short; a file that has none (or a device that
            // never ends) is read no further than this.
            constexpr int maxHeaderBytes = 1 << 20;
            char buffer[4096];
            size_t line = 0;
            int total = 0;
            while (line < 4 && total < maxHeaderBytes)
            {
                const auto numRead = stream.read (buffer, (int) sizeof (buffer));
                if (numRead <= 0)
                    break;
                total += numRead;
                for (int i = 0; i < numRead && line < 4; ++i)
                {
                    if (buffer[i] == '\n')
                        ++line;
                    else
                        lines[line] += buffer[i];
                }
            }
        }
    }

    const auto name = trimmed_and_stripped (lines[1]);
    const auto plugin = trimmed_and_stripped (lines[2]);
    const auto id = trimmed_and_stripped (lines[3]);

    constexpr std::string_view namePrefix = "name: ";
    constexpr std::string_view pluginPrefix = "plugin: ";
    constexpr std::string_view idPrefix = "preset_id: ";
    if (! starts_with (name, namePrefix) || ! starts_with (plugin, pluginPrefix) || ! starts_with (id, idPrefix))
        throw std::runtime_error ("Failed to parse preset file: " + file.getFullPathName().toStdString());

    const auto tag = plugin.substr (pluginPrefix.size());
    if (tag != "vamba")
        throw std::runtime_error ("Incorrect plugin tag: " + tag);

    info.name = copy_to_arena (arena, std::string_view { name }.substr (namePrefix.size()));
    info.preset_id = copy_to_arena (arena, std::string_view { id }.substr (idPrefix.size()));
}
} // namespace vamba::presets

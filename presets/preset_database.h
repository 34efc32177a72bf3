#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include "framework/memory/chained_arena_allocator.h"
#include "platform/signals.h"
#include "presets/preset_colour_tag.h"

namespace vamba::presets
{
/** The catalogue of every preset the instrument can load: the packs (folders of the preset root)
    with their presets, and the initial preset of the settings folder as record 0. One instance per
    process, shared through juce::SharedResourcePointer. Records and their texts live in an arena
    that is never rewound while the database lives, so a record pointer kept from an earlier scan
    stays readable (with its old values) until the database is destroyed. Message thread only. */
class PresetDatabase
{
public:
    struct PackInfo;

    struct PresetInfo
    {
        std::string_view name;
        std::string_view path;
        std::string_view preset_id;
        PresetColourTag colour = PresetColourTag::grey;
        PackInfo* pack = nullptr;
        PresetInfo* next = nullptr;
        PresetInfo* previous = nullptr;
    };

    struct PackInfo
    {
        /** Empty for the INIT pack (record 0), as are its path and image path. */
        std::string_view name;
        std::string_view path;
        std::string_view image_path;
        std::span<PresetInfo> presets;
        bool user_pack = false;
        PackInfo* next = nullptr;
        PackInfo* previous = nullptr;
    };

    /** An empty catalogue; nothing is scanned until load_from_directory. */
    PresetDatabase();

    /** Writes the metadata file when a scan has happened, so colour tags edited since the last
        rescan survive. Lets no exception escape. */
    ~PresetDatabase();

    /** The full rescan of the preset root: writes the metadata of the current records, reads it
        back, lists the packs and their presets, writes the metadata of the new records and emits
        database_changed. Failures are logged; nothing reaches the caller. */
    void load_from_directory (const juce::File& root);

    chowdsp::ChainedArenaAllocator arena { 8192 };
    std::span<PackInfo> packs;
    rocket::signal<void()> database_changed;
    /** Emitted by whoever edits a record's colour in place. */
    rocket::signal<void (const PresetInfo&)> preset_info_changed;

    JUCE_DECLARE_NON_COPYABLE (PresetDatabase)
};

/** The pack table for a root: record 0 the INIT pack (no presets yet), then every subfolder but
    "Voice Presets", "Factory" first and the others by name, chained, with user flags and images.
    Each folder is listed once. Never throws for a bad folder: a pack it cannot read is left out. */
std::span<PresetDatabase::PackInfo> scan_packs (const juce::File& root, chowdsp::ChainedArenaAllocator& arena, const nlohmann::json& metadata);

/** Reads the name and identifier from lines 2 to 4 of a preset file without parsing the document.
    Throws std::runtime_error when the lines are not what the preset writer puts there, or when the
    plug-in tag is not "vamba"; the record is then left as it was. */
void load_preset_info (const juce::File& file, PresetDatabase::PresetInfo& info, chowdsp::ChainedArenaAllocator& arena);
} // namespace vamba::presets

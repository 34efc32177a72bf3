#pragma once

#include <string>

#include "core/json_utils.h"
#include "presets/pack_operations.h"
#include "presets/preset_database.h"
#include "presets/preset_metadata.h"
#include "tests/presets/pack_test_fixture.h"

namespace vamba::test
{
/** A user pack "Drums" with the presets Kick and Snare, scanned by the stand-in browser's database. */
struct ColourTagsTest : PackTest
{
    using PresetColourTag = vamba::presets::PresetColourTag;
    using PresetDatabase = vamba::presets::PresetDatabase;

    void SetUp() override
    {
        PackTest::SetUp();
        kick = write_preset (root().getChildFile ("Drums"), "Kick.orvelo", "Kick");
        snare = write_preset (root().getChildFile ("Drums"), "Snare.orvelo", "Snare");
        browser.rescan_now();
    }

    static std::string path_of (const juce::File& file) { return file.getFullPathName().toStdString(); }

    static PresetDatabase::PresetInfo* record (PresetDatabase& database, const std::string& name)
    {
        for (auto& pack : database.packs)
            for (auto& preset : pack.presets)
                if (preset.name == name)
                    return &preset;
        return nullptr;
    }

    /** What the browser's colour chooser does: set the record's tag, then announce the edit. */
    static void tag (PresetDatabase& database, const std::string& name, PresetColourTag colour)
    {
        auto* preset = record (database, name);
        ASSERT_NE (preset, nullptr) << name;
        preset->colour = colour;
        database.preset_info_changed (*preset);
    }

    /** The metadata file as it stands on disk now. */
    static nlohmann::json on_disk()
    {
        juce::FileInputStream stream (vamba::presets::preset_metadata_file());
        if (! stream.openedOk())
            return nlohmann::json::object();
        return chowdsp::JSONUtils::fromInputStream (stream);
    }

    /** The stored colour text of a path; "" when the file holds no colour for it. */
    static std::string stored_colour (const std::string& path)
    {
        const auto document = on_disk();
        if (! document.contains (path) || ! document.at (path).contains ("colour_tag"))
            return {};
        return document.at (path).at ("colour_tag").get<std::string>();
    }

    void rename (const std::string& from, const std::string& to)
    {
        ASSERT_NE (browser.pack (from), nullptr) << from;
        vamba::presets::rename_pack (*browser.pack (from), browser.services());
        browser.confirm (to);
        ASSERT_NE (browser.pack (to), nullptr) << to;
    }

    juce::File kick, snare;
};
} // namespace vamba::test

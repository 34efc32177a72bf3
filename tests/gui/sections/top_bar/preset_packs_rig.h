#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "gui/presets/presets_ui_state.h"
#include "tests/gui/sections/top_bar/top_bar_rig.h"
#include "tests/presets/preset_test_helpers.h"

namespace vamba::test
{
/** Packs sorted after any other: "Zx" with a preset of a long name, "Zy1" with a1 and a2, "Zy2"
    empty, "Zy3" with c1; and the initial preset, which heads the whole order. Written before the
    editor opens, whose browser controller scans them. */
struct Preset_Packs : PresetFolders
{
    static constexpr const char* long_name = "Deep Warehouse Kit With A Name Far Too Long For The Bar To Show Whole";

    void SetUp() override
    {
        PresetFolders::SetUp();
        write_preset (settings(), "INIT.orvelo", "INIT", "vamba", "00000000000000000000000000000000");
        write_preset (root().getChildFile ("Zy1"), "a1.orvelo", "a1", "vamba", "a1000000000000000000000000000000");
        write_preset (root().getChildFile ("Zy1"), "a2.orvelo", "a2", "vamba", "a2000000000000000000000000000000");
        root().getChildFile ("Zy2").createDirectory();
        write_preset (root().getChildFile ("Zy3"), "c1.orvelo", "c1", "vamba", "c1000000000000000000000000000000");
        write_preset (root().getChildFile ("Zx"), "long.orvelo", long_name, "vamba", "d1000000000000000000000000000000");
        open.emplace();
    }

    void TearDown() override { open.reset(); }

    gui::Presets_Bar& bar() { return open->bar().presets_bar; }
    gui::presets::PresetsUIState& browser() { return open->editor->root_editor.presets_state; }

    /** The record of the scanned preset of that name. */
    const gui::presets::PresetsUIState::PresetInfo& preset (std::string_view name)
    {
        for (const auto& pack : browser().database->packs)
            for (const auto& record : pack.presets)
                if (record.name == name)
                    return record;
        ADD_FAILURE() << "no preset " << name;
        return browser().database->packs.front().presets.front();
    }

    std::string current_name()
    {
        return browser().currentPreset != nullptr ? std::string (browser().currentPreset->name) : std::string {};
    }

    void load (std::string_view name)
    {
        browser().loadPreset (preset (name));
        ASSERT_EQ (current_name(), name);
    }

    /** Any sound parameter that a preset load sets (not one of the kept ones). */
    juce::AudioProcessorParameter& a_sound_parameter() { return *open->rig.processor.getParameters()[0]; }

    std::optional<Open_Top_Bar> open;
};
} // namespace vamba::test

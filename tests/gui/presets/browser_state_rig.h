#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/presets/presets_ui_state.h"
#include "platform/folders.h"
#include "tests/gui/editor/editor_rig.h"
#include "tests/presets/preset_test_helpers.h"

namespace vamba::test
{
/** An open editor on a prepared processor whose preset root holds only what the test writes; the
    browser state is the editor context's own. */
struct BrowserStateRig : ::testing::Test
{
    using PackInfo = presets::PresetDatabase::PackInfo;
    using PresetInfo = presets::PresetDatabase::PresetInfo;

    /** The factory content written at start goes too: each test lists only what it writes. */
    BrowserStateRig()
    {
        root().getChildFile ("Factory").deleteRecursively();
        browser().reloadDatabase();
    }

    ~BrowserStateRig() override
    {
        if (editor != nullptr)
            close_editor (host.processor, editor);
    }

    gui::presets::PresetsUIState& browser() { return editor->root_editor.presets_state; }
    juce::File root() const { return folders::preset_root(); }

    /** A preset file in the pack folder (created) with the header the writer produces. */
    juce::File write_preset (const juce::String& pack, const std::string& name, const std::string& id)
    {
        return PresetFolders::write_preset (root().getChildFile (pack), juce::String (name) + ".orvelo", name, "vamba", id);
    }

    const PackInfo* pack_named (std::string_view name)
    {
        for (const auto& pack : browser().database->packs)
            if (pack.name == name)
                return &pack;
        return nullptr;
    }

    PresetInfo* preset_named (std::string_view name)
    {
        for (auto& pack : browser().database->packs)
            for (auto& preset : pack.presets)
                if (preset.name == name)
                    return &preset;
        return nullptr;
    }

    /** Whether the record belongs to the database's current scan. */
    bool in_current_scan (const PresetInfo* record)
    {
        for (const auto& pack : browser().database->packs)
            for (const auto& preset : pack.presets)
                if (&preset == record)
                    return true;
        return false;
    }

    Fresh_Preset_Folders clean;
    Prepared_Processor host;
    std::unique_ptr<Editor> editor = open_editor (host.processor);
};
} // namespace vamba::test

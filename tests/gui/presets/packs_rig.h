#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "gui/presets/presets_ui_state.h"
#include "platform/folders.h"
#include "presets/preset_file.h"
#include "tests/gui/editor/editor_rig.h"
#include "tests/presets/preset_test_helpers.h"
#include "tests/gui/presets/desktop_pointer.h"

namespace vamba::test
{
/** A prepared processor whose preset root holds packs written by the test (presets saved from the
    processor, images drawn here), an open editor with its browser controller, and a window on the
    display in which the browser components under test are placed. */
struct Pack_Folders_Rig : Fresh_Preset_Folders, Prepared_Processor
{
    /** A pack folder with `count` presets named "<name> 1", ... and, when `colour` is not
        transparent, an image of that colour (240 x 240 unless said) with a light band across its
        middle fifth. */
    void add_pack (const juce::String& name, int count, juce::Colour colour = juce::Colours::transparentBlack, int width = 240, int height = 240)
    {
        const auto folder = folders::preset_root().getChildFile (name);
        ASSERT_TRUE (folder.createDirectory());
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE (presets::save_preset_to_file (processor.getState(), folder, folder.getChildFile (name + " " + juce::String (i) + ".orvelo")));
        if (colour.isTransparent())
            return;

        juce::Image image { juce::Image::RGB, width, height, true };
        {
            juce::Graphics g { image };
            g.fillAll (colour);
            g.setColour (colour.brighter (0.8f));
            g.fillRect (0, height * 2 / 5, width, height / 5);
        }
        const auto thumbnails = folders::settings_folder().getChildFile ("thumbnails");
        ASSERT_TRUE (thumbnails.createDirectory());
        juce::FileOutputStream out { thumbnails.getChildFile (name + ".png") };
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    /** Opens the editor (its controller scans the packs written so far). */
    void open()
    {
        editor = open_editor (processor);
        ASSERT_NE (editor, nullptr);
    }

    ~Pack_Folders_Rig()
    {
        if (editor != nullptr)
            close_editor (processor, editor);
    }

    gui::presets::PresetsUIState& state() { return editor->root_editor.presets_state; }

    /** The pack record of that name in the current scan; null when there is none. */
    const presets::PresetDatabase::PackInfo* pack_named (std::string_view name)
    {
        for (const auto& pack : state().database->packs)
            if (pack.name == name)
                return &pack;
        return nullptr;
    }

    /** Every confirm request the browser makes, with its callback, instead of the panel. */
    struct Request
    {
        gui::presets::PresetsUIState::ConfirmCancelSetup setup;
        gui::presets::PresetsUIState::ConfirmCancelCallback callback;
    };
    void record_requests()
    {
        state().showConfirmCancel = [this] (const auto& setup, auto callback) { requests.push_back ({ setup, std::move (callback) }); };
    }

    Desktop_Pointer pointer { 1100, 1100 };
    std::unique_ptr<Editor> editor;
    std::vector<Request> requests;
};
} // namespace vamba::test

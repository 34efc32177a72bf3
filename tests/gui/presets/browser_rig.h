#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "gui/context/context.h"
#include "gui/presets/preset_browser_window.h"
#include "gui/presets/presets_ui_state.h"
#include "platform/folders.h"
#include "presets/preset_file.h"
#include "tests/gui/editor/editor_rig.h"
#include "tests/presets/preset_test_helpers.h"
#include "testing/gui_probe.h"

namespace vamba::test
{
/** Writes a pack folder under the preset root with one preset file per name, each a document of
    the processor's current sound under that name. Answers the folder. */
inline juce::File write_pack (Vamba& processor, const juce::String& pack, std::initializer_list<const char*> names)
{
    const auto folder = folders::preset_root().getChildFile (pack);
    folder.createDirectory();
    for (const auto* name : names)
        presets::write_preset_file (folder.getChildFile (juce::String (name) + ".orvelo"), presets::make_preset_document (processor.getState(), name));
    return folder;
}

/** An open editor on the desktop with the browser window where the browser overlay puts it, on a
    catalogue written by the test before the editor opened: the user packs "Aaa" (Alpha, Bravo),
    "Empty" (no presets), "Mine" (One, Three, Two) and "Zed" (Last), after the INIT preset and the
    "Factory" pack when the program has written one. The folders are emptied first, once, by the
    virtual base: a test fixture that writes more before the editor opens derives from it too. */
struct Browser_Window_Rig : virtual Fresh_Preset_Folders, Prepared_Processor
{
    static constexpr juce::Point<int> windowOrigin { 114, 66 };

    Browser_Window_Rig()
    {
        add_pack ("Aaa", { "Alpha", "Bravo" });
        add_pack ("Empty", {});
        add_pack ("Mine", { "One", "Two", "Three" });
        add_pack ("Zed", { "Last" });

        editor = open_editor (processor);
        show_on_desktop (*editor);
        state().reloadDatabase();
        window = state().componentArena.allocate<gui::presets::PresetBrowserWindow> (state());
        root().addAndMakeVisible (window);
        window->setBounds ({ windowOrigin.x, windowOrigin.y, gui::presets::PresetBrowserWindow::size, gui::presets::PresetBrowserWindow::size });
    }

    ~Browser_Window_Rig()
    {
        root().removeChildComponent (window);
        close_editor (processor, editor);
    }

    /** A pack written for this test only (call reloadDatabase once the editor is open). */
    void add_pack (const juce::String& pack, std::initializer_list<const char*> names)
    {
        written.push_back (write_pack (processor, pack, names));
    }

    gui::Vamba_Editor& root() { return editor->root_editor; }
    gui::presets::PresetsUIState& state() { return root().presets_state; }

    /** The record of a preset by pack and preset name; null when the scan holds none. */
    const gui::presets::PresetsUIState::PresetInfo* preset (std::string_view pack, std::string_view name)
    {
        for (const auto& p : state().database->packs)
            if (p.name == pack)
                for (const auto& record : p.presets)
                    if (record.name == name)
                        return &record;
        return nullptr;
    }

    const gui::presets::PresetsUIState::PackInfo* pack (std::string_view name)
    {
        for (const auto& p : state().database->packs)
            if (p.name == name)
                return &p;
        return nullptr;
    }

    /** Loads a preset as a click on its row does, and waits until it is the current one. */
    bool load (std::string_view pack, std::string_view name)
    {
        const auto* record = preset (pack, name);
        if (record == nullptr)
            return false;
        state().loadPreset (*record);
        return current_name() == name;
    }

    std::string_view current_name()
    {
        return state().currentPreset != nullptr ? state().currentPreset->name : std::string_view ("none");
    }

    /** The first component of type T anywhere inside the window (depth first), with the component
        ID when one is given. */
    template <typename T = juce::Component>
    T* find (const juce::String& componentId = {})
    {
        return test::find_in<T> (*window, componentId);
    }

    /** A left click in the middle of a component, through the editor's window. */
    void click (juce::Component& component) { pointer::click (component, component.getLocalBounds().getCentre().toFloat()); }

    /** The pack folders the rig wrote. */
    std::vector<juce::File> written;
    std::unique_ptr<Editor> editor;
    gui::presets::PresetBrowserWindow* window = nullptr;
};
} // namespace vamba::test

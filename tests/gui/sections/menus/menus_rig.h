#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/sections/menus/settings_menu.h"
#include "tests/gui/sections/mix_page/mix_page_rig.h"

namespace vamba::test
{
/** Records what the links hand to the desktop instead of opening a viewer. */
struct Opened_Targets
{
    static inline std::vector<std::string> targets;
    static bool record (const juce::String& target)
    {
        targets.push_back (target.toStdString());
        return true;
    }
};

/** An editor open on the desktop with its settings menu and sub-menus at hand. The links record
    what they would open. */
struct Menus_Rig
{
    Menus_Rig()
    {
        editor = open_editor (rig.processor);
        show_on_desktop (*editor);
        menu = dynamic_cast<gui::Settings_Menu*> (child_named (root(), "Settings_Menu"));
        for (auto* link : { &menu->latest_version_link, &menu->manual_link, &menu->feature_link })
            link->opener = Opened_Targets::record;
        Opened_Targets::targets.clear();
        run_messages_for (50);
    }

    ~Menus_Rig() { close_editor (rig.processor, editor); }

    gui::Vamba_Editor& root() { return editor->root_editor; }
    gui::Context& context() { return root().context; }
    gui::Routing_Menu& routing() { return menu->routing_menu; }
    gui::Routing_Selector& selector() { return menu->routing_menu.selector; }
    gui::Swing_Menu& swing() { return menu->swing_menu; }
    dsp::VoiceMixerParams& strip (Voice voice) { return *rig.processor.get_voices().voices[voice_index (voice)]->mixerParams; }
    chowdsp::ChoiceParameter& bus (Voice voice) { return *strip (voice).bus; }

    /** What the panel and its sub-menus show: panel, routing menu, selector, swing menu. */
    std::vector<bool> shown()
    {
        return { menu->isVisible(), routing().isVisible(), selector().isVisible(), swing().isVisible() };
    }

    /** The settings button's click, as the top bar passes it on. */
    void open() { menu->toggle(); }

    juce::Point<float> on_canvas (juce::Component& component, juce::Point<float> local) { return root().getLocalPoint (&component, local); }
    juce::Point<float> centre_of (juce::Component& component) { return on_canvas (component, component.getLocalBounds().toFloat().getCentre()); }

    /** A press and release with `button` at a point of a component. */
    void press (juce::Component& component, juce::Point<float> local, juce::ModifierKeys button = pointer::left)
    {
        ASSERT_TRUE (component.isShowing()) << component.getName();
        pointer::click (component, local, button);
    }

    void click (juce::Component& component) { press (component, pointer::centre_of (component)); }

    /** The pointer moved to a point of a component, no button held. */
    void move (juce::Component& component, juce::Point<float> local) { pointer::move (component, local); }

    /** Two quick presses at a point of a component, as a person double-clicks. */
    void double_click (juce::Component& component, juce::Point<float> local) { pointer::double_click (component, local); }

    /** A left press at a point of a component, a drag by (0, dy) in `steps` moves, the release. */
    void drag (juce::Component& component, juce::Point<float> local, float dy, int steps = 8)
    {
        pointer::drag (component, local, local + juce::Point<float> { 0.0f, dy }, steps);
    }

    Prepared_Processor rig;
    std::unique_ptr<Editor> editor;
    gui::Settings_Menu* menu = nullptr;
};
} // namespace vamba::test

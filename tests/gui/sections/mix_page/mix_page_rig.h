#pragma once

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "gui/controls/letter_button.h"
#include "gui/controls/rotary_slider.h"
#include "gui/sections/mix_page/drag_drop_button.h"
#include "gui/sections/mix_page/duck_menu.h"
#include "gui/sections/mix_page/duck_menu_button.h"
#include "gui/sections/mix_page/mix_edit_section.h"
#include "gui/sections/voice_presets/voice_preset_box.h"
#include "gui/sections/voice_presets/voice_preset_menu.h"
#include "gui/sections/voice_presets/voice_preset_save_dialog.h"
#include "tests/gui/editor/editor_rig.h"

namespace vamba::test
{
/** Counts the change gestures the host hears of, per parameter identifier. */
struct Gesture_Counter : juce::AudioProcessorListener
{
    explicit Gesture_Counter (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~Gesture_Counter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[id_of (index)]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[id_of (index)]; }

    std::string id_of (int index) const
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        return ranged != nullptr ? ranged->getParameterID().toStdString() : std::string {};
    }

    juce::AudioProcessor& processor;
    std::map<std::string, int> begins, ends;
};

/** An open editor on the desktop with its mix page. Where the edit section does not build the page
    yet, the rig builds it in the edit section's place and rebinds it on every change of the edited
    voice, as the edit section does. */
struct Mix_Page_Rig
{
    /** The mix page's place on the canvas: the edit section's corner plus the page's own offset. */
    static inline const juce::Rectangle<int> page_on_canvas { 838, 722, 414, 366 };

    Mix_Page_Rig()
    {
        editor = open_editor (rig.processor);
        show_on_desktop (*editor);
        page = find_page (root());
        if (page == nullptr)
            page = build_page();
        run_messages_for (50);
    }

    ~Mix_Page_Rig() { close_editor (rig.processor, editor); }

    gui::Vamba_Editor& root() { return editor->root_editor; }
    gui::Context& context() { return root().context; }

    void edit (Voice voice) { *context().edit_voice = voice; }

    dsp::VoiceMixerParams& strip (Voice voice) { return *rig.processor.get_voices().voices[voice_index (voice)]->mixerParams; }

    /** The parameter the processor reports to its host under that identifier. */
    juce::RangedAudioParameter& host_parameter (const juce::String& id)
    {
        for (auto* parameter : rig.processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getParameterID() == id)
                return *ranged;
        ADD_FAILURE() << "no parameter " << id;
        return *dynamic_cast<juce::RangedAudioParameter*> (rig.processor.getParameters()[0]);
    }

    /** Where a component's centre (or a point of its own) lies on the canvas. */
    juce::Point<float> on_canvas (juce::Component& component, juce::Point<float> local)
    {
        return root().getLocalPoint (&component, local);
    }
    juce::Point<float> centre_of (juce::Component& component) { return on_canvas (component, component.getLocalBounds().toFloat().getCentre()); }

    /** A left click; keys held (Ctrl, Alt) are in `keys`, held throughout the click. */
    void click (juce::Component& component, juce::ModifierKeys keys = {}) { pointer::click (component, keys); }

    /** Two quick presses at the component's centre, as a person double-clicks. */
    void double_click (juce::Component& component) { pointer::double_click (component); }

    /** One press, drag events through `steps` points on the way by (dx, dy) canvas units, one release. */
    void drag (juce::Component& component, float dx, float dy, int steps = 4)
    {
        const auto start = pointer::centre_of (component);
        pointer::drag (component, start, start + juce::Point<float> { dx, dy }, steps);
    }

    Prepared_Processor rig;
    std::unique_ptr<Editor> editor;
    gui::Mix_Edit_Section* page = nullptr;

private:
    static gui::Mix_Edit_Section* find_page (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<gui::Mix_Edit_Section*> (child))
                return found;
            if (auto* found = find_page (*child))
                return found;
        }
        return nullptr;
    }

    gui::Mix_Edit_Section* build_page()
    {
        auto& c = context();
        auto* built = c.arena.allocate<gui::Mix_Edit_Section> (c, editor->root_editor.voice_previews);
        auto* edit_section = child_named (root(), "Edit_Section");
        edit_section->addAndMakeVisible (built);
        built->setBounds (page_on_canvas - edit_section->getPosition());
        c.connections.append (c.edit_voice->changeBroadcaster.connect ([built] { built->edit_voice_changed(); }));
        built->edit_voice_changed();
        return built;
    }

};
} // namespace vamba::test

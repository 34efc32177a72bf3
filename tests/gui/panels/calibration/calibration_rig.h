#pragma once

#include <string>
#include <vector>

#include "gui/panels/calibration/calibration_pages.h"
#include "gui/panels/calibration/calibration_params_section.h"
#include "gui/panels/calibration/calibration_params_view.h"
#include "gui/panels/calibration/calibration_section.h"
#include "gui/panels/calibration/calibration_slider.h"
#include "gui/shell/context.h"
#include "tests/gui/shell/editor_rig.h"

namespace vamba::test
{
/** An open editor on a prepared processor, with its calibration page at hand. */
struct Calibration_Rig
{
    Calibration_Rig() : editor (open_editor (rig.processor)) {}
    ~Calibration_Rig() { close_editor (rig.processor, editor); }

    gui::Context& context() { return editor->root_editor.context; }
    gui::Calibration_Section& section() { return *context().calibration_section; }
    gui::Calibration_Params& params() { return section().view->params; }
    state::State& state() { return rig.processor.getState(); }

    /** Edits `voice` and opens its page `page`; a page of that kind already open follows the voice. */
    void open_voice_page (Voice voice, uint32_t page)
    {
        rig.values().edit_voice = voice;
        if (context().calibration_page != page)
            gui::toggle_voice_calibration_page (context(), page);
    }

    /** The click of the group's master button: opens it, or closes it when it is the page open. */
    void open_master_page (gui::Master_Calibrate group) { gui::toggle_master_calibration_page (context(), group); }

    /** The groups shown, as a person sees them: visible group slots in order. */
    std::vector<gui::Calibration_Params_Section*> shown_groups()
    {
        std::vector<gui::Calibration_Params_Section*> shown;
        for (auto& group : params().groups)
            if (group.isVisible())
                shown.push_back (&group);
        return shown;
    }

    /** The knobs shown in a group, in order. */
    static std::vector<gui::Calibration_Slider*> shown_knobs (gui::Calibration_Params_Section& group)
    {
        std::vector<gui::Calibration_Slider*> shown;
        for (auto& knob : group.knobs)
            if (knob.isVisible())
                shown.push_back (&knob);
        return shown;
    }

    /** A press and release of the left button (with `mods` held) at the middle of a component, through
        the editor's window as the display delivers it. Puts the editor on the desktop first. */
    void click (juce::Component& target, juce::ModifierKeys mods = {})
    {
        if (! editor->isOnDesktop())
            show_on_desktop (*editor);
        auto& root = editor->root_editor;
        const auto point = root.getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat());
        // Events take their keys from the framework's record of the keyboard, so it holds `mods` meanwhile.
        const auto keys_before = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
        click_canvas (*editor, point, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
        juce::ModifierKeys::currentModifiers = keys_before;
    }

    /** A left-button drag from the middle of a component, `dy` units down (negative: up). */
    void drag (juce::Component& target, float dy)
    {
        if (! editor->isOnDesktop())
            show_on_desktop (*editor);
        auto* peer = editor->getPeer();
        auto& root = editor->root_editor;
        const auto start = root.getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat());
        const auto to_window = [this] (juce::Point<float> p) { return editor->getLocalPoint (&editor->root_editor, p); };
        const auto type = juce::MouseInputSource::InputSourceType::mouse;
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        static juce::int64 time = 100000;
        peer->handleMouseEvent (type, to_window (start), {}, 1.0f, 0.0f, time += 10);
        peer->handleMouseEvent (type, to_window (start), left, 1.0f, 0.0f, time += 10);
        for (int step = 1; step <= 10; ++step)
            peer->handleMouseEvent (type, to_window (start.translated (0.0f, dy * static_cast<float> (step) / 10.0f)), left, 1.0f, 0.0f, time += 10);
        peer->handleMouseEvent (type, to_window (start.translated (0.0f, dy)), {}, 1.0f, 0.0f, time += 10);
    }

    /** Two quick presses and releases of the left button at the middle of a component. */
    void double_click (juce::Component& target)
    {
        if (! editor->isOnDesktop())
            show_on_desktop (*editor);
        auto& root = editor->root_editor;
        const auto at = editor->getLocalPoint (&root, root.getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat()));
        const auto type = juce::MouseInputSource::InputSourceType::mouse;
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        static juce::int64 time = 300000;
        auto* peer = editor->getPeer();
        peer->handleMouseEvent (type, at, {}, 1.0f, 0.0f, time += 1000);
        for (int press = 0; press < 2; ++press)
        {
            peer->handleMouseEvent (type, at, left, 1.0f, 0.0f, time += 20);
            peer->handleMouseEvent (type, at, {}, 1.0f, 0.0f, time += 20);
        }
    }

    /** One notch of the mouse wheel over the middle of a component. */
    void wheel (juce::Component& target, float delta_y, float delta_x = 0.0f)
    {
        if (! editor->isOnDesktop())
            show_on_desktop (*editor);
        auto& root = editor->root_editor;
        const auto at = editor->getLocalPoint (&root, root.getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat()));
        juce::MouseWheelDetails details {};
        details.deltaX = delta_x;
        details.deltaY = delta_y;
        static juce::int64 time = 200000;
        editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, 1.0f, 0.0f, time += 10);
        editor->getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, time += 10, details);
    }

    Prepared_Processor rig;
    std::unique_ptr<Editor> editor;
};

inline std::string id_of (const juce::RangedAudioParameter& parameter)
{
    return parameter.paramID.toStdString();
}
} // namespace vamba::test

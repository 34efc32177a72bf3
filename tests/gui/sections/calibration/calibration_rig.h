#pragma once

#include <string>
#include <vector>

#include "gui/context/context.h"
#include "gui/sections/calibration/calibration_pages.h"
#include "gui/sections/calibration/calibration_params_section.h"
#include "gui/sections/calibration/calibration_params_view.h"
#include "gui/sections/calibration/calibration_section.h"
#include "gui/sections/calibration/calibration_slider.h"
#include "tests/gui/editor/editor_rig.h"

namespace vamba::test
{
/** An open editor on a prepared processor, with its calibration page at hand. */
struct Calibration_Rig
{
    Calibration_Rig() : editor (open_editor (rig.processor)) {}
    ~Calibration_Rig() { close_editor (rig.processor, editor); }

    gui::Context& context() { return editor->root_editor.context; }
    gui::Calibration_Section& section() { return *editor->root_editor.calibration_section; }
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
        the editor's window. Puts the editor on the desktop first. */
    void click (juce::Component& target, juce::ModifierKeys mods = {})
    {
        on_desktop();
        pointer::click (target, middle_of (target), mods);
    }

    /** A left-button drag from the middle of a component, `dy` units down (negative: up). */
    void drag (juce::Component& target, float dy)
    {
        on_desktop();
        const auto start = middle_of (target);
        pointer::drag (target, start, start.translated (0.0f, dy), 10);
    }

    /** Two quick presses and releases of the left button at the middle of a component. */
    void double_click (juce::Component& target)
    {
        on_desktop();
        pointer::double_click (target, middle_of (target));
    }

    /** One notch of the mouse wheel over the middle of a component. */
    void wheel (juce::Component& target, float delta_y, float delta_x = 0.0f)
    {
        on_desktop();
        pointer::wheel (target, middle_of (target), delta_y, delta_x);
    }

    /** The middle of a component, on its whole-unit grid. */
    static juce::Point<float> middle_of (juce::Component& target) { return target.getLocalBounds().getCentre().toFloat(); }

    void on_desktop()
    {
        if (! editor->isOnDesktop())
            show_on_desktop (*editor);
    }

    Prepared_Processor rig;
    std::unique_ptr<Editor> editor;
};

inline std::string id_of (const juce::RangedAudioParameter& parameter)
{
    return parameter.paramID.toStdString();
}
} // namespace vamba::test

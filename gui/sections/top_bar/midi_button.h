#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/look/tooltips_map.h"

namespace vamba::gui
{
class Control_Context;

/** The MIDI-notes overview switch of the top bar: a two-state icon, lit while the overview is on.
    A click does not flip it: the top bar sets the toggle state from "midi_mode", without notification. */
class Midi_Button : public juce::Button
{
public:
    static constexpr float dimmed_opacity = 0.6f;

    explicit Midi_Button (Control_Context& context);
    ~Midi_Button() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    Control_Context& context;
    std::unique_ptr<juce::Drawable> icon_on;
    std::unique_ptr<juce::Drawable> icon_off;
    Tooltip_Id tooltip_id = Tooltip_Id::None;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};
} // namespace vamba::gui

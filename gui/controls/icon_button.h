#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/look/tooltips_map.h"

namespace vamba::gui
{
class Control_Context;

/** A clickable SVG icon of the editor's resource set: dimmed while the pointer is elsewhere (a
    switch, whose clicks toggle it, is lit on a faint tile at full strength while on), shows
    its tooltip while hovered, and keeps the modifier keys of its last press for its click action
    (the dice also randomise the calibration when Alt was held). An icon whose file is not an SVG
    drawing is drawn as its fallback number instead. */
class Icon_Button : public juce::Button
{
public:
    static constexpr float dimmed_opacity = 0.6f;

    Icon_Button (Control_Context& context, std::string_view icon_file);
    ~Icon_Button() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    /** The click action runs here; the kept modifiers end with it. */
    void mouseUp (const juce::MouseEvent& e) override;

    Control_Context& context;
    /** Null when the file did not yield an SVG drawing. */
    std::unique_ptr<juce::Drawable> icon;
    /** The modifiers of the press being clicked; empty outside a press. */
    juce::ModifierKeys mouse_down_modifiers;
    Tooltip_Id tooltip_id = Tooltip_Id::None;
    /** Drawn as text only when there is no icon. */
    int8_t fallback_number = 0;
    /** Off for icons that stay at full strength, such as the product logo. */
    bool hover_dimming = true;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};
} // namespace vamba::gui

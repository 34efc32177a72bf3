#pragma once

#include <optional>
#include <string_view>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/button_attachment.h"

#include "gui/look/palette.h"

namespace vamba::gui
{
class Control_Context;

/** The mute/solo box: a toggle bound to one bool parameter, drawn as its letter in a rounded box,
    filled in its colour and blinking once a second while on (drawn on, it keeps the context's
    blink turning). The modifier keys of the press that clicked it are kept for its click action
    and cleared when the click is over. Message thread. */
class Letter_Button : public juce::Button
{
public:
    static constexpr float corner = 5.0f, outline_thickness = 2.0f, letter_height = 23.0f;
    static inline const juce::Colour lit_text_colour { 0xFF424242u };
    static inline const juce::Colour& hover_text_colour = colours::panelTextColour;
    static inline const juce::Colour text_colour = colours::panelTextColour.withAlpha ((juce::uint8) 0x99);

    /** Follows the context's blink for as long as the context lives. */
    Letter_Button (Control_Context& context, std::string_view letter);
    /** The attachment goes first, then the button. */
    ~Letter_Button() override;

    /** Binds, rebinds or (null) unbinds the button and tells the host which parameter it edits.
        Binding moves the button to the parameter's state without running the click action. */
    void connect_parameter (chowdsp::BoolParameter* parameter);
    chowdsp::BoolParameter* get_parameter() const noexcept { return attachment.has_value() ? bound_parameter : nullptr; }

    /** Keeps the press's modifier keys, then hands the press to the host menu (right-click on a
        bound button) or to the button. */
    void mouseDown (const juce::MouseEvent& e) override;
    /** The click action runs here (on release over the button); the kept modifiers end with it. */
    void mouseUp (const juce::MouseEvent& e) override;

    /** On and in the blink's bright half. */
    bool is_lit() const noexcept;

    Control_Context& context;
    std::string_view letter;
    /** The modifiers of the press being clicked; empty outside a press. */
    juce::ModifierKeys click_modifiers;
    /** The fill while lit; transparent until the owner sets one. */
    juce::Colour colour { 0x00000000u };
    bool outline = true;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    std::optional<chowdsp::ButtonAttachment> attachment;
    chowdsp::BoolParameter* bound_parameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Letter_Button)
};
} // namespace vamba::gui

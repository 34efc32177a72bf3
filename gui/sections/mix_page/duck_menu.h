#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/attachments/parameter_attachment.h"
#include "gui/controls/focus_return.h"

namespace vamba::gui
{
class Context;
class Duck_Menu_Button;

/** The ducking sources of the edited voice: a dark panel over the sections above the mix page,
    one row per other voice (a dot in that voice's colour while its hits duck the edited voice) and
    a "clear" row. A press on a row flips that source; the panel stays open until its button or a
    press elsewhere in the editor closes it. Lives on the root editor, hidden until opened. */
class Duck_Menu : public juce::Component
{
public:
    static constexpr size_t num_sources = 17;
    static constexpr size_t num_rows = num_sources + 1;
    static constexpr size_t clear_row = num_sources;

    /** Adds itself, hidden, to the root editor and closes on any press that is neither on it nor
        on its button. */
    explicit Duck_Menu (Context& context);
    /** The rows' bindings go last to first, each cutting its parameter connection. */
    ~Duck_Menu() override;

    /** Binds the rows to the ducking switches of the voice edited now: every other voice in voice
        order, the edited voice never listed. */
    void edit_voice_changed();

    /** "none", the first source's name, or that name and how many more: "snare a, +2". */
    void update_menu_string();
    std::string_view summary() const noexcept { return summary_text; }

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    /** The button's arrow shows whether the menu is open, however it opened or closed. */
    void visibilityChanged() override;
    /** Closing gives the keyboard focus back to what had it when this opened. */
    void setVisible (bool should_be_visible) override;

    /** Refreshes the summary when a row's switch changes anywhere: one captured pointer. */
    struct Row_Changed
    {
        Duck_Menu* menu = nullptr;
        void operator() (bool) const { menu->summary_changed(); }
    };
    using Row_Attachment = chowdsp::ParameterAttachment<chowdsp::BoolParameter, Row_Changed>;

    Context& context;
    /** Set by the button when it is built. */
    Duck_Menu_Button* button = nullptr;
    std::array<juce::Rectangle<float>, num_rows> row_areas {};
    std::array<std::string_view, num_rows> row_names {};
    /** The source voice of each source row, for its dot's colour. */
    std::array<uint8_t, num_sources> row_voices {};
    std::array<std::optional<Row_Attachment>, num_sources> row_attachments;

private:
    void flip (Row_Attachment& row);
    void summary_changed();

    /** The longest summary, a seven-letter name and "+16", has 12 characters. */
    std::array<char, 16> summary_buffer {};
    std::string_view summary_text;
    Focus_Return focus_return;

    JUCE_DECLARE_NON_COPYABLE (Duck_Menu)
};
} // namespace vamba::gui

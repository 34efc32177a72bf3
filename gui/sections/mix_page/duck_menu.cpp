/*
 * For the edited voice, shows one row per other voice, with a dot that is lit when that voice's
 * duck switch is on, plus a clear row that turns every lit switch off. edit_voice_changed rebuilds
 * the row names, voices and attachments for the newly edited voice and refreshes the summary text.
 * resized divides the height into equal rows between two margins, and both mouseDown and paint
 * read those row areas, so rows are hit and drawn only after a resize. The panel hides itself on
 * escape and on any press outside itself and its button.
 */
#include "gui/sections/mix_page/duck_menu.h"

#include <cmath>

#include <fmt/format.h>

#include "core/state.h"
#include "gui/context/context.h"
#include "gui/look/palette.h"
#include "gui/sections/mix_page/duck_menu_button.h"
#include "instrument/editor_link.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour& duck_menu_panel_fill = colours::popupFillColour;
    const juce::Colour& duck_menu_text_colour = colours::panelTextColour;
    const juce::Colour unticked_dot = colours::panelTextColour.withAlpha ((juce::uint8) 0x4C);
    constexpr float duck_menu_corner = 5.0f;
    /** Above the first row and below the last: part of the panel, part of no row. */
    constexpr float margin = 8.0f;
    constexpr float dot_x = 32.0f;
    constexpr float dot_inset = 7.0f;
    constexpr float text_x = 65.0f;
    constexpr float font_to_row = 0.9f;

    /** The panel's outline: square top corners that the fill rounds, and bottom corners that curve
        outwards into the button below, so menu and button read as one shape. */
    juce::Path flared_outline (float w, float h)
    {
        juce::Path outline;
        outline.startNewSubPath (0.0f, 0.0f);
        outline.lineTo (w, 0.0f);
        outline.lineTo (w, h);
        // Concave quarter circle about (w - 5, h), from straight right of its centre up to straight above it.
        constexpr float step = 0.05f;
        // Steps of 0.05 rad give 31 points, from 0.05 to 1.55, short of the quarter turn at about
        // 1.571.
        for (float a = step; a < juce::MathConstants<float>::halfPi; a += step)
            outline.lineTo (w - duck_menu_corner + duck_menu_corner * std::cos (a), h - duck_menu_corner * std::sin (a));
        // Ends the arc at its top, (w - 5, h - 5). The bottom edge then runs at h - 5, so the last
        // 5 units of height are filled only in the two flares.
        outline.lineTo (w - duck_menu_corner, h - duck_menu_corner);
        outline.lineTo (duck_menu_corner, h - duck_menu_corner);
        // And its mirror about (5, h), from straight above its centre down to straight left of it.
        for (float a = step; a < juce::MathConstants<float>::halfPi; a += step)
            outline.lineTo (duck_menu_corner - duck_menu_corner * std::sin (a), h - duck_menu_corner * std::cos (a));
        outline.lineTo (0.0f, h);
        outline.closeSubPath();
        return outline;
    }

    juce::String duck_menu_text_of (std::string_view text)
    {
        // fromUTF8 is given the length explicitly, because a string_view need not end in a null.
        return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
    }
} // namespace

Duck_Menu::Duck_Menu (Context& c) : juce::Component ("Duck_Menu"), context (c)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The panel adds itself, hidden, to the root editor. Before the first edit_voice_changed, the
    // clear row is the only row with a name.
    context.root_editor.addChildComponent (this);
    row_names[clear_row] = "clear";

    context.connections.append (context.on_mouse_down.connect ([this] (const juce::MouseEvent& e) {
        // Compares the pressed component itself with this panel and the button, not its ancestors.
        const auto* pressed = e.eventComponent;
        if (pressed != this && pressed != button)
            setVisible (false);
    }));
    context.connections.append (context.on_escape.connect ([this] (bool& closed) {
        if (! isVisible())
            return;
        setVisible (false);
        closed = true;
    }));
}

void Duck_Menu::visibilityChanged()
{
    // Repaints the button on every show and hide; until button is set, nothing is repainted.
    if (button != nullptr)
        button->repaint();
}

void Duck_Menu::setVisible (bool should_be_visible)
{
    focus_return.visibility_changing (*this, should_be_visible);
    juce::Component::setVisible (should_be_visible);
}

Duck_Menu::~Duck_Menu()
{
    // Resets the attachments from the last row to the first, the reverse of the order
    // edit_voice_changed makes them.
    for (auto row = row_attachments.rbegin(); row != row_attachments.rend(); ++row)
        row->reset();
}

void Duck_Menu::edit_voice_changed()
{
    // Rows skip the edited voice. With voice 2 edited, rows 0 and 1 hold voices 0 and 1, and row 2
    // on holds voices 3 on: row r is source r before the edited index and r + 1 after it.
    const auto edited = voice_index (context.edit_voice->get());
    auto& state = context.state;
    auto& switches = context.link.voice_parameters (context.edit_voice->get()).mixer->duck.switches;

    size_t row = 0;
    for (size_t source = 0; source < num_voices; ++source)
    {
        if (source == edited)
            continue;

        row_names[row] = vamba::constants::voice_names[source];
        row_voices[row] = static_cast<uint8_t> (source);
        row_attachments[row].reset();
        // Each row is re-attached to the edited voice's switch for that source, so the dots show
        // which voices duck the edited one.
        row_attachments[row].emplace (*switches[source], state, Row_Changed { this });
        ++row;
    }

    summary_changed();
}

void Duck_Menu::summary_changed()
{
    update_menu_string();
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void Duck_Menu::update_menu_string()
{
    // Counts the lit rows and keeps the first lit row's name. No lit rows read "none", one reads
    // its name, and with rows A, B and C lit the text reads "A, +2".
    size_t count = 0;
    std::string_view first;
    for (size_t row = 0; row < num_sources; ++row)
    {
        if (! row_attachments[row].has_value() || ! row_attachments[row]->getValue())
            continue;
        if (count++ == 0)
            first = row_names[row];
    }

    std::string_view text = "none";
    if (count == 1)
        text = first;

    auto* out = summary_buffer.data();
    // format_to_n stops at the buffer's size, and its out points past the last character written;
    // copy_n is cut the same way. summary_text views summary_buffer, so it changes with the next
    // update.
    if (count >= 2)
        out = fmt::format_to_n (out, summary_buffer.size(), "{}, +{}", first, count - 1).out;
    else
        out = std::copy_n (text.data(), std::min (text.size(), summary_buffer.size()), out);
    summary_text = { summary_buffer.data(), static_cast<size_t> (out - summary_buffer.data()) };
}

void Duck_Menu::flip (Row_Attachment& row)
{
    // Sends the opposite of the switch's current state as one complete gesture.
    row.setValueAsCompleteGesture (! row.getValue());
}

void Duck_Menu::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.position;
    for (size_t row = 0; row < num_rows; ++row)
    {
        const auto& area = row_areas[row];
        // Bounds are half-open, and the margins above the first row and below the last belong to
        // no row, so presses there do nothing.
        const bool inside = area.getX() <= p.x && p.x < area.getRight() && area.getY() <= p.y && p.y < area.getBottom();
        if (! inside)
            continue;

        if (row == clear_row)
        {
            // Clear flips only the lit switches, so every switch ends off and unlit ones get no
            // gesture.
            for (auto& source : row_attachments)
                if (source.has_value() && source->getValue())
                    flip (*source);
        }
        else if (row_attachments[row].has_value())
        {
            flip (*row_attachments[row]);
        }
        return;
    }
}

void Duck_Menu::resized()
{
    const auto w = static_cast<float> (getWidth());
    // The height less 8 at the top and 8 at the bottom is shared equally: a height of 176 gives
    // usable 160, so each row is 160 / num_rows tall, the first starting at y 8.
    const auto usable = std::max (static_cast<float> (getHeight()) - 2.0f * margin, 0.0f);
    const auto row_height = usable / static_cast<float> (num_rows);

    for (size_t row = 0; row < num_rows; ++row)
    {
        const auto top = static_cast<float> (row) * row_height;
        // Taking the minimum with the height left keeps the last row inside the lower margin when
        // rounding makes the rows add up to more than usable. Below a height of 16, every row is 0
        // tall.
        const auto height = std::min (row_height, std::max (usable - top, 0.0f));
        row_areas[row] = { 0.0f, margin + top, w, height };
    }
}

void Duck_Menu::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.saveState();
    g.reduceClipRegion (flared_outline (w, h));
    juce::Path panel;
    // Only the top corners are rounded; the clip path shapes the bottom corners into the flares.
    panel.addRoundedRectangle (0.0f, 0.0f, w, h, duck_menu_corner, duck_menu_corner, true, true, false, false);
    g.setColour (duck_menu_panel_fill);
    g.fillPath (panel);
    g.restoreState();

    // Text is 0.9 of row 0's height, standing for every row: rows 16 tall get text 14.4 high.
    g.setFont (juce::Font (context.font).withHeight (font_to_row * row_areas[0].getHeight()));

    for (size_t row = 0; row < num_rows; ++row)
    {
        const auto& area = row_areas[row];
        if (row < num_sources)
        {
            const bool ticked = row_attachments[row].has_value() && row_attachments[row]->getValue();
            // The dot is the row height less 7 above and 7 below, at x 32: a 30-tall row gets a
            // 16-wide dot at y + 7. A row 14 tall or less gets no dot.
            const auto d = std::max (area.getHeight() - 2.0f * dot_inset, 0.0f);
            // A lit dot takes the colour of the source voice the row holds, not of the row index.
            g.setColour (ticked ? constants::voice_colour (row_voices[row]) : unticked_dot);
            g.fillEllipse (dot_x, area.getY() + dot_inset, d, d);
        }

        g.setColour (duck_menu_text_colour);
        // Text runs from x 65 to the right edge; its width stays at 0 when the panel is narrower
        // than 65.
        g.drawText (duck_menu_text_of (row_names[row]),
                    juce::Rectangle<float> { text_x, area.getY(), std::max (area.getRight() - text_x, 0.0f), area.getHeight() },
                    juce::Justification::topLeft,
                    true);
    }
}
} // namespace vamba::gui

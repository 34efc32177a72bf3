/*
 * Draws one row per voice with the name of its mixer bus and lets a click open a shared selector
 * on that row. Each voice has its own attachment to its bus parameter, whose change callback
 * repaints the whole menu. The single selector is switched between attachments by pointing it at
 * the clicked row's attachment and showing or hiding it.
 */
#include "gui/sections/menus/routing_menu.h"

#include "core/state.h"
#include "gui/context/context.h"
#include "gui/look/menu_background.h"
#include "gui/look/menu_text.h"
#include "instrument/editor_link.h"

namespace vamba::gui
{
namespace
{
    constexpr float routing_menu_first_row_y = 18.0f;
    constexpr float routing_menu_row_pitch = 30.0f;
    /** A row is a unit taller than its pitch: neighbouring boxes share their border line. */
    constexpr float row_height = 31.0f;
    const juce::Rectangle<float> name_column { 20.0f, 0.0f, 106.0f, row_height };
    const juce::Rectangle<float> box_column { 126.0f, 0.0f, 121.0f, row_height };
    const juce::Rectangle<float> bus_column { 152.0f, 1.0f, 80.0f, row_height };
    constexpr float routing_menu_text_height = 26.0f;

    // Rows start at y 18 and stand 30 apart, so row 2 begins at 78.
    float row_top (int row) noexcept { return routing_menu_first_row_y + routing_menu_row_pitch * static_cast<float> (row); }

    void draw_chevron (juce::Graphics& g, juce::Rectangle<float> box)
    {
        const auto x = box.getX(), y = box.getY(), w = box.getWidth(), h = box.getHeight();
        // The two strokes meet at 87 percent of the box width, half-way down, forming a
        // right-pointing chevron.
        const juce::Point<float> tip { x + 0.87f * w, y + 0.5f * h };
        g.drawLine ({ { x + 0.8f * w, y + 0.25f * h }, tip }, 2.0f);
        g.drawLine ({ { x + 0.8f * w, y + 0.75f * h }, tip }, 2.0f);
    }
} // namespace

void Routing_Changed::operator() (int) const
{
    // The new bus index is ignored; any voice's change repaints the whole menu.
    menu->repaint();
}

Routing_Menu::Routing_Menu (Context& c)
    : juce::Component ("Routing_Menu"),
      context (c),
      attachments {},
      selector (c, nullptr)
{
    auto& state = context.state;
    for (size_t v = 0; v < num_voices; ++v)
        attachments[v].emplace (*context.link.voice_parameters (static_cast<Voice> (v)).mixer->bus, state, Routing_Changed { this });
    // The selector starts on the first voice, so after construction it always has an attachment.
    selector.attachment = &*attachments.front();
}

Routing_Menu::~Routing_Menu()
{
    for (auto attachment = attachments.rbegin(); attachment != attachments.rend(); ++attachment)
        attachment->reset();
}

juce::Rectangle<float> Routing_Menu::box_of (int row) noexcept
{
    return box_column.withY (row_top (row));
}

int Routing_Menu::row_at (juce::Point<float> p) noexcept
{
    for (int row = 0; row < static_cast<int> (num_voices); ++row)
    {
        const auto box = box_of (row);
        // Half-open test in row order: rows are 31 tall at a pitch of 30, so y 48 lies in rows 0
        // and 1 and goes to row 0.
        if (box.getX() <= p.x && p.x < box.getRight() && box.getY() <= p.y && p.y < box.getBottom())
            return row;
    }
    return -1;
}

bool Routing_Menu::is_open (int row) const noexcept
{
    return selector.isVisible() && selector.attachment == &*attachments[static_cast<size_t> (row)];
}

void Routing_Menu::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (row_at (e.position) >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void Routing_Menu::mouseDown (const juce::MouseEvent& e)
{
    const auto row = row_at (e.position);
    if (row < 0)
    {
        // A click outside every box leaves the selector as it is and only repaints.
        repaint();
        return;
    }

    auto* attachment = &*attachments[static_cast<size_t> (row)];
    // Clicking the open row hides the selector; any other row points it there and shows it.
    const bool show = ! selector.isVisible() || selector.attachment != attachment;
    selector.attachment = attachment;
    selector.repaint();
    // Raised above the other children without taking keyboard focus.
    selector.toFront (false);
    selector.setVisible (show);
    repaint();
}

void Routing_Menu::paint (juce::Graphics& g)
{
    fill_menu_background (context, g, getLocalBounds());
    g.setFont (context.font.withHeight (routing_menu_text_height));

    for (int row = 0; row < static_cast<int> (num_voices); ++row)
    {
        const auto top = row_top (row);
        g.setColour (menu_colours::light);
        g.drawText (menu_text (vamba::constants::voice_names[static_cast<size_t> (row)]), name_column.translated (0.0f, top), juce::Justification::left, true);

        const auto box = box_of (row);
        g.setColour (menu_colours::grey);
        g.drawRoundedRectangle (box, 4.0f, 2.0f);

        const auto& attachment = *attachments[static_cast<size_t> (row)];
        const auto& choices = attachment.param.choices;
        const auto index = attachment.getValue();
        // An index outside the choices shows no bus name instead of reading past the list.
        const auto bus = juce::isPositiveAndBelow (index, choices.size()) ? choices[index] : juce::String();

        // The open row's bus text is drawn light, the others grey.
        g.setColour (is_open (row) ? menu_colours::light : menu_colours::grey);
        g.drawText (bus, bus_column.translated (0.0f, top), juce::Justification::left, true);
        draw_chevron (g, box);
    }
}
} // namespace vamba::gui

/*
 * Draws the bus list as fixed rows and turns a press on a row into a host gesture on the attached
 * voice's bus choice. Row geometry comes only from choice_row, so choice_at, mouseDown and paint
 * agree on where each row sits. The hovered row is the only state kept between events, and the
 * attached voice's value is read again on every paint.
 */
#include "gui/sections/menus/routing_selector.h"

#include "gui/controls/control_context.h"
#include "gui/look/menu_background.h"

namespace vamba::gui
{
namespace
{
    // Row k spans y = 18 + 30k up to 48 + 30k: row 0 covers 18 to 48, and row 16 ends at 528.
    constexpr float routing_selector_first_row_y = 18.0f;
    constexpr float routing_selector_row_pitch = 30.0f;
    // Hit testing stops at x = 87, but paint widens the hover band to the whole component.
    constexpr float row_width = 87.0f;
    constexpr float routing_selector_text_height = 24.0f;
    const juce::Colour hover_band { 0x80909399u };
} // namespace

Routing_Selector::Routing_Selector (Control_Context& c, Bus_Attachment* first)
    : juce::Component ("Routing_Selector"), context (c), attachment (first)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

Routing_Selector::~Routing_Selector() = default;

juce::Rectangle<float> Routing_Selector::choice_row (int choice) noexcept
{
    return { 0.0f, routing_selector_first_row_y + routing_selector_row_pitch * static_cast<float> (choice), row_width, routing_selector_row_pitch };
}

int Routing_Selector::choice_at (juce::Point<float> p) noexcept
{
    // Bounds are half-open, so rows never share a point: y = 48 falls in row 1, not row 0.
    for (int k = 0; k < num_choices; ++k)
    {
        const auto row = choice_row (k);
        if (row.getX() <= p.x && p.x < row.getRight() && row.getY() <= p.y && p.y < row.getBottom())
            return k;
    }
    // Points above 18, at or below 528, or right of 87 give -1.
    return -1;
}

void Routing_Selector::mouseMove (const juce::MouseEvent& e)
{
    // No exit handling: the last row hovered stays lit until the next move inside.
    if (const auto hovered = choice_at (e.position); hovered != hovered_choice)
    {
        // A move into the gaps between rows gives -1, which clears the band on the repaint.
        hovered_choice = hovered;
        repaint();
    }
}

void Routing_Selector::mouseDown (const juce::MouseEvent& e)
{
    const auto choice = choice_at (e.position);
    // A press outside every row does nothing, and the list stays open either way.
    if (choice < 0)
        return;

    attachment->setValueAsCompleteGesture (choice);
    repaint();
}

void Routing_Selector::paint (juce::Graphics& g)
{
    fill_menu_background (context, g, getLocalBounds());

    // The choices and the current value come from whichever voice the attachment points to at
    // paint time.
    const auto& choices = attachment->param.choices;
    const auto current = attachment->getValue();
    g.setFont (context.font.withHeight (routing_selector_text_height));

    // Draws num_choices rows, or fewer if the parameter has fewer choices.
    for (int k = 0; k < std::min (choices.size(), num_choices); ++k)
    {
        const auto row = choice_row (k);
        if (k == hovered_choice)
        {
            g.setColour (hover_band);
            g.fillRect (row.withWidth (static_cast<float> (getWidth())));
        }

        // A quarter of the row width, 21.75 for 87, is the dot column; the text starts after it.
        const auto q = std::min (row.getWidth(), 0.25f * row.getWidth());
        if (k == current)
        {
            // The dot is 30 - 20 = 10 across and is centred in the dot column; rows shorter than
            // 20 get no dot.
            const auto diameter = std::max (row.getHeight() - 20.0f, 0.0f);
            g.setColour (menu_colours::light);
            g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (row.withWidth (q).getCentre()));
        }

        g.setColour (k == hovered_choice ? menu_colours::light : menu_colours::grey);
        g.drawText (choices[k], row.withTrimmedLeft (q), juce::Justification::left, true);
    }
}
} // namespace vamba::gui

/*
 * Draws the single tooltip strip and decides when it shows. `Control_Context::set_tooltip` records
 * the hovered control's id, fetches its text, and shows the strip only while the `show_tooltips`
 * setting is on. `hide_tooltip` and a None id hide the strip again. `Tooltip` keeps its text as a
 * view and repaints only when the viewed contents change.
 */
#include "gui/controls/tooltip.h"

#include "gui/controls/control_context.h"
#include "gui/look/palette.h"
#include "gui/look/svg_drawable.h"
#include "gui/look/tooltips_map.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour& background = colours::popupFillColour;
    const juce::Colour& tooltip_text_colour = colours::panelTextColour;
    constexpr float tooltip_text_height = 25.0f;
    constexpr int tooltip_text_width = 480;
} // namespace

Tooltip::Tooltip (Control_Context& c) : context (c), info_icon (load_svg ("Vamba_Icon_Info.svg"))
{
}

Tooltip::~Tooltip()
{
    info_icon.reset();
}

void Tooltip::set_text (std::string_view new_text)
{
    if (new_text == text)
        return;
    text = new_text;
    repaint();
}

void Tooltip::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();
    g.fillAll (background);

    g.setColour (tooltip_text_colour);
    g.setFont (juce::Font (context.font).withHeight (tooltip_text_height));
    // The text takes the rightmost 480 units, or the whole of a narrower strip. Width 1200 puts
    // the text from x = 720, and the icon is centred in 8..712.
    const auto text_x = width - std::min (width, tooltip_text_width);
    // Built from the view's explicit length, since a `string_view` need not end in a null.
    g.drawText (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())),
                juce::Rectangle<int> { text_x, 0, std::min (width, tooltip_text_width), height },
                juce::Justification::centred,
                true);

    if (info_icon != nullptr)
    {
        const juce::Rectangle<float> icon_area { 8.0f, 10.0f, (float) std::max (text_x - 16, 0), (float) std::max (height - 20, 0) };
        info_icon->drawWithin (g, icon_area, juce::RectanglePlacement::centred, 1.0f);
    }
}

void hide_tooltip (Control_Context& context)
{
    if (context.current_tooltip == Tooltip_Id::None)
        return;
    context.current_tooltip = Tooltip_Id::None;
    // With no tooltip component the id is still cleared.
    if (context.tooltip != nullptr)
        context.tooltip->setVisible (false);
}

void Control_Context::set_tooltip (Tooltip_Id id)
{
    if (id == current_tooltip)
        return;

    // While held back, every request, even one for a new id, clears the current id and hides the
    // strip, so the first request after the hold ends is not mistaken for a repeat.
    if (tooltips_held_back())
    {
        current_tooltip = Tooltip_Id::None;
        if (tooltip != nullptr)
            tooltip->setVisible (false);
        return;
    }

    current_tooltip = id;
    // Without a component the id is still recorded.
    if (tooltip == nullptr)
        return;
    if (id == Tooltip_Id::None)
    {
        tooltip->setVisible (false);
        return;
    }
    tooltip->set_text (tooltip_text (id));
    // With the setting off, the id and the text are updated but the strip is not made visible.
    if (show_tooltips->get())
        tooltip->setVisible (true);
}
} // namespace vamba::gui

/*
 * Draws and drives the text box control for both attachment kinds. `arrow_at` splits the box's
 * right quarter into an upper and a lower zone, and the mouse handlers and `paint` all ask it
 * where a point lies. `mouseMove` keeps `hovered_arrow` in step with the pointer. `mouseDown`
 * sends a press on an arrow to the owner's `arrow_function`, and every other press to
 * `Slider_Base`. `paint` draws the outline, both chevrons (the hovered one lighter) and the
 * owner's text left of the arrow column; both function members are called with no check, so the
 * owner installs them before the first paint or press.
 */
#include "gui/controls/text_slider.h"

#include "gui/controls/control_context.h"
#include "gui/look/menu_background.h"

namespace vamba::gui
{
namespace
{
    /** The arrows' column: the right quarter of the box, cut to whole units. */
    int arrow_column_width (int w) noexcept { return std::min (w, static_cast<int> (static_cast<float> (w) * 0.25f)); }
    // The upper zone's height is half the box, rounded down: h = 25 gives 12, which leaves 13 for
    // the lower zone.
    int half_height (int h) noexcept { return std::min (h, static_cast<int> (static_cast<float> (h) * 0.5f)); }

    /** A chevron one unit from the zone's left edge and seven from its right, centred in height. */
    void draw_arrow (juce::Graphics& g, juce::Rectangle<int> zone, bool up)
    {
        const auto x = static_cast<float> (zone.getX() + 1);
        const auto y = static_cast<float> (zone.getY() + 3);
        // The max keeps both sizes at zero or more in tiny zones: a 22 x 12 zone gives a chevron
        // 14 wide and 6 high, running from 3 to 9 units below the zone's top.
        const auto w = static_cast<float> (std::max (zone.getWidth() - 6, 2) - 2);
        const auto h = static_cast<float> (std::max (zone.getHeight() - 4, 2) - 2);
        // The upper chevron's ends sit at its bottom with the tip at mid height, so it points up;
        // the lower one is the same shape turned over.
        const auto base = up ? y + h : y;

        juce::Path arrow;
        arrow.startNewSubPath (x, base);
        arrow.lineTo (x + w / 2.0f, y + h / 2.0f);
        arrow.lineTo (x + w, base);
        g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Applied to every colour, the text's included, while the slider or a parent is disabled.
    constexpr float text_slider_disabled_alpha = 0.6f;
    // Shown instead of the owner's text while disabled, so `text_function` is not called then.
    const juce::String not_available { "n/a" };
} // namespace

template <typename Attachment>
Text_Slider<Attachment>::Text_Slider (Control_Context& c) : Slider_Base<Attachment> (c)
{
    // Vertical drags change the value wherever a press lands outside the arrows; `paint` replaces
    // the slider's own drawing.
    this->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // No editor box: `paint` draws the value text that `text_function` returns.
    this->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

template <typename Attachment>
Text_Slider<Attachment>::~Text_Slider()
{
    arrow_function = nullptr;
    text_function = nullptr;
}

template <typename Attachment>
typename Text_Slider<Attachment>::Arrow Text_Slider<Attachment>::arrow_at (juce::Point<float> p) const noexcept
{
    const int w = this->getWidth();
    const int h = this->getHeight();
    // With w = 90 the column is 22 wide and starts at x0 = 68, so points from 68 up to 90 count as
    // arrows.
    const auto x0 = static_cast<float> (w - arrow_column_width (w));
    const auto hh = static_cast<float> (half_height (h));

    if (p.x < x0 || p.x >= static_cast<float> (w))
        return no_arrow;
    // The upper zone is [0, hh) and the lower [hh, h); points above or below the box, which a drag
    // can report, get no arrow.
    if (p.y >= 0.0f && p.y < hh)
        return upper_arrow;
    if (p.y >= hh && p.y < static_cast<float> (h))
        return lower_arrow;
    return no_arrow;
}

template <typename Attachment>
juce::String Text_Slider<Attachment>::shown_text() const
{
    return this->isEnabled() ? text_function (*this) : not_available;
}

template <typename Attachment>
void Text_Slider<Attachment>::mouseMove (const juce::MouseEvent& e)
{
    const auto zone = arrow_at (e.position);
    // Repaints only on a change of zone, so moves within one zone cost no drawing.
    if (zone != hovered_arrow)
    {
        hovered_arrow = zone;
        this->repaint();
    }
}

template <typename Attachment>
void Text_Slider<Attachment>::mouseExit (const juce::MouseEvent& e)
{
    Slider_Base<Attachment>::mouseExit (e);
    // Clears the highlight, because no further move arrives once the pointer has left.
    hovered_arrow = no_arrow;
    this->repaint();
}

template <typename Attachment>
void Text_Slider<Attachment>::mouseDown (const juce::MouseEvent& e)
{
    // Any button: an arrow steps the value, and neither the slider nor the host's menu sees the press.
    if (const auto zone = arrow_at (e.position); zone != no_arrow)
    {
        // The value changes only if the owner's step sets it, for example through
        // `get_attachment`.
        arrow_function (*this, zone == upper_arrow);
        return;
    }

    // The base shows the host's menu on a right-click, or else lets the slider start its drag.
    Slider_Base<Attachment>::mouseDown (e);
}

template <typename Attachment>
void Text_Slider<Attachment>::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Each press of a double click on an arrow has stepped already.
    if (arrow_at (e.position) != no_arrow)
        return;

    // Only an enabled slider hands the double click to `juce::Slider`.
    if (this->isEnabled())
        juce::Slider::mouseDoubleClick (e);
}

template <typename Attachment>
void Text_Slider<Attachment>::paint (juce::Graphics& g)
{
    const int w = this->getWidth();
    const int h = this->getHeight();
    const int q = arrow_column_width (w);
    const int x0 = w - q;
    const int hh = half_height (h);

    const bool enabled = this->isEnabled();
    const float alpha = enabled ? 1.0f : text_slider_disabled_alpha;
    const auto grey = menu_colours::grey.withAlpha (alpha);
    const auto light = menu_colours::light.withAlpha (alpha);

    g.setColour (grey);
    // Inset by 1 with a 2-unit stroke, so the outline stays inside the bounds.
    g.drawRoundedRectangle (1.0f, 1.0f, static_cast<float> (std::max (w - 2, 0)), static_cast<float> (std::max (h - 2, 0)), 4.0f, 2.0f);

    // The light hover colour appears only while enabled.
    g.setColour (enabled && hovered_arrow == upper_arrow ? light : grey);
    draw_arrow (g, { x0, 0, q, hh }, true);
    g.setColour (enabled && hovered_arrow == lower_arrow ? light : grey);
    draw_arrow (g, { x0, hh, q, h - hh }, false);

    // The font follows the box height: the default 0.85 on a 25-unit box gives about 21 units.
    g.setFont (this->context.font.withHeight (text_height_factor * static_cast<float> (h)));
    g.setColour (light);
    // The text area stops at x0 so it never runs under the arrows, and ends in an ellipsis when it
    // does not fit.
    g.drawText (shown_text(), juce::Rectangle<float> (0.0f, 1.5f, static_cast<float> (x0), static_cast<float> (h)), juce::Justification::centred, true);
}

// One instantiation per attachment kind, matching the extern declarations in the header.
template class Text_Slider<chowdsp::SliderAttachment>;
template class Text_Slider<chowdsp::SliderChoiceAttachment>;
} // namespace vamba::gui

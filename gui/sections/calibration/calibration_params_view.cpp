/*
 * Scrolls a calibration page's column of groups in a viewport whose own scroll bars stay hidden,
 * using a separate bar with a rounded track at the right edge. Moving the bar moves the view. The
 * bar is refitted to the content height and view position whenever the view is resized or
 * scrolled.
 */
#include "gui/sections/calibration/calibration_params_view.h"

#include "gui/look/palette.h"
#include "gui/sections/calibration/calibration_params_section.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour& calibration_params_view_thumb_colour = colours::panelTextColour;
    const juce::Colour track_colour = colours::panelTextColour.withAlpha ((juce::uint8) 0x33);
    constexpr float track_corner = 4.0f;
    constexpr int bar_width = 8;
    constexpr int bar_right_gap = 18;
    constexpr int bar_margin = 10;
} // namespace

void Calibration_Params_View::Scroll_Bar::paint (juce::Graphics& g)
{
    // The rounded track is filled first, and the framework then draws the thumb over it.
    g.setColour (findColour (juce::ScrollBar::trackColourId));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), track_corner);
    juce::ScrollBar::paint (g);
}

Calibration_Params_View::Calibration_Params_View (Context& c) : juce::Viewport (juce::String()), context (c), params (c)
{
    // Groups are built before the column becomes the viewed component; false means the view does
    // not delete it.
    params.build_groups();

    setViewedComponent (&params, false);
    // No bars are shown, but vertical scrolling without a bar stays allowed.
    setScrollBarsShown (false, false, true, false);

    // Moving the bar moves the view, whose change then refits the bar through visibleAreaChanged.
    scroll_bar_listener.on_move = [this] (juce::ScrollBar*, double start) {
        setViewPosition (getViewPositionX(), juce::roundToInt (start));
    };
    scroll_bar.setColour (juce::ScrollBar::trackColourId, track_colour);
    scroll_bar.setColour (juce::ScrollBar::thumbColourId, calibration_params_view_thumb_colour);
    addAndMakeVisible (scroll_bar);
    scroll_bar.addListener (&scroll_bar_listener);

    // Mouse events of every child also reach this view.
    addMouseListener (this, true);
}

Calibration_Params_View::~Calibration_Params_View()
{
    // The listener is removed and the column detached before the members go.
    scroll_bar.removeListener (&scroll_bar_listener);
    setViewedComponent (nullptr, false);
}

void Calibration_Params_View::resized()
{
    // The column is exactly as tall as its groups; the viewport updates its own ranges from it,
    // then the bar follows.
    params.setBounds (0, 0, getWidth(), params.content_height());
    juce::Viewport::resized();
    follow_view();
}

void Calibration_Params_View::visibleAreaChanged (const juce::Rectangle<int>&)
{
    follow_view();
}

void Calibration_Params_View::follow_view()
{
    scroll_bar.setBounds (getWidth() - bar_right_gap, bar_margin, bar_width, getHeight() - 2 * bar_margin);
    // Notifications are off, so refitting the bar does not feed back through the listener and move
    // the view.
    scroll_bar.setRangeLimits (0.0, std::max (0.0, static_cast<double> (params.getHeight())), juce::dontSendNotification);
    // Example: content 1200 high and a view 500 high at y 300 give a range of 0 to 1200, with the
    // thumb covering 300 to 800.
    scroll_bar.setCurrentRange (getViewPositionY(), getViewHeight(), juce::dontSendNotification);
    scroll_bar.setSingleStepSize (scroll_step);
}
} // namespace vamba::gui

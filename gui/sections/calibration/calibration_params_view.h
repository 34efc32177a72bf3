#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/sections/calibration/calibration_params.h"
#include "platform/fixed_size_function.h"

namespace vamba::gui
{
class Context;

/** The calibration page's scrolling list of groups: the mouse wheel scrolls it (also over a knob,
    which ignores the wheel) and a thin custom bar on the right shows and moves the position; the
    viewport's own bars stay hidden. */
class Calibration_Params_View : public juce::Viewport
{
public:
    /** A rounded track under the framework's thumb. */
    class Scroll_Bar : public juce::ScrollBar
    {
    public:
        Scroll_Bar() : juce::ScrollBar (true) {}
        void paint (juce::Graphics& g) override;
    };

    /** Forwards a move of the bar to the view; holds one captured pointer. */
    class Scroll_Bar_Listener : public juce::ScrollBar::Listener
    {
    public:
        void scrollBarMoved (juce::ScrollBar* bar, double new_range_start) override { on_move (bar, new_range_start); }
        chowdsp::FixedSizeFunction<8, void (juce::ScrollBar*, double)> on_move;
    };

    static constexpr double scroll_step = 16.0;

    explicit Calibration_Params_View (Context& context);
    ~Calibration_Params_View() override;

    void resized() override;
    void visibleAreaChanged (const juce::Rectangle<int>& new_visible_area) override;

    Context& context;
    Calibration_Params params;
    Scroll_Bar scroll_bar;
    Scroll_Bar_Listener scroll_bar_listener;

private:
    /** Places the bar at the right edge and gives it the content's range, without telling its listener. */
    void follow_view();
};
} // namespace vamba::gui

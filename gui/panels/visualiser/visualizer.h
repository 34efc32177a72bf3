#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui
{
class Context;

/** The right column's picture of the bar: sixteen hexagons, one per sixteenth-note step, lit in the
    colours of the voices sounding from a hit on that step (each as strong as its voice's level),
    and up to four fading rings inside the centre hexagon for the main output's level. It reads only
    what the audio thread publishes once per block, polled by its own 20 ms timer, and takes no
    mouse input. */
class Visualizer : public juce::Component,
                   public juce::Timer
{
public:
    static constexpr int timer_period_ms = 20;

    explicit Visualizer (Context& context);
    ~Visualizer() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Lit level rings; changes at each tick. */
    int get_ring_count() const noexcept { return rings; }
    /** The smoothed output level the rings show (0 to 60/72). */
    float get_display_level() const noexcept { return level; }

    /** One tick: takes the published output level, smooths it and repaints. */
    void timerCallback() override;

private:
    void paint_rings (juce::Graphics& g) const;
    void paint_steps (juce::Graphics& g) const;

    Context& context;
    juce::Path hexagon;
    int32_t rings = 0;
    float level = 0.0f;
};
} // namespace vamba::gui

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/params/voice.h"
#include "gui/context/display_poll.h"
#include "gui/sections/visualizer/visualizer_layout.h"

namespace vamba::gui
{
class Context;

/** The right column's picture of the bar: sixteen hexagons, one per sixteenth-note step, lit in the
    colours of the voices sounding from a hit on that step (each as strong as its voice's level),
    and up to four fading rings inside the centre hexagon for the main output's level. It reads only
    what the audio thread publishes once per block, polled by its own 20 ms timer, and takes no
    mouse input. A tick repaints only the hexagons and the rings whose look has changed. Once the
    picture is still (no ring, no lit step) and nothing is published to show, the timer stops and
    the audio side's wake starts it again with the next sound, so a still picture costs nothing. */
class Visualizer : public juce::Component,
                   public Display_Poll
{
public:
    static constexpr int timer_period_ms = 20;

    /** The colours a step's hexagon is drawn in: those of the voices sounding from a hit on it, in
        voice order, each with its alpha already in whole steps, so two of them are equal exactly
        when they draw the same. */
    struct Step_Colours
    {
        std::array<juce::Colour, num_voices> colours {};
        size_t count = 0;

        bool operator== (const Step_Colours& other) const noexcept;
    };

    explicit Visualizer (Context& context);
    ~Visualizer() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Lit level rings; changes at each tick. */
    int get_ring_count() const noexcept { return rings; }
    /** The smoothed output level the rings show (0 to 60/72). */
    float get_display_level() const noexcept { return level; }
    /** What step `step`'s hexagon shows since the last tick. */
    const Step_Colours& get_step_colours (int step) const noexcept { return steps[(size_t) step]; }

    /** Where the rings are drawn, and where step `step`'s hexagon is, in the visualiser's own
        units: all a change of either can touch. */
    juce::Rectangle<int> rings_area() const noexcept { return rings_bounds; }
    static juce::Rectangle<int> step_area (int step) noexcept;

private:
    /** One tick: takes the published output level, masks and peaks, and repaints what they change.
        At rest when no ring and no step is lit. */
    bool tick() override;

    void paint_rings (juce::Graphics& g) const;
    void paint_steps (juce::Graphics& g) const;

    Context& context;
    juce::Path hexagon;
    juce::Rectangle<int> rings_bounds;
    int32_t rings = 0;
    float level = 0.0f;
    std::array<Step_Colours, visualizer_layout::num_steps> steps {};
};
} // namespace vamba::gui

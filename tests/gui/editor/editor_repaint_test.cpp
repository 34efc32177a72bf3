#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "gui/sections/mixer/level_slider.h"
#include "gui/sections/mixer/mix_section.h"
#include "gui/sections/mixer/voice_mix_section.h"
#include "gui/sections/pads/pad.h"
#include "gui/sections/pads/pads_section.h"
#include "gui/sections/visualizer/visualizer.h"
#include "testing/waveform_previews.h"
#include "tests/gui/editor/editor_rig.h"
#include "tests/gui/editor/snapshots.h"

namespace vamba::test::editor_repaints
{
/** A window holding the editor that notes the area of every paint the display asks of it: whatever
    repaints inside the editor reaches the screen through this window's paint. */
struct Painted_Areas_Window : juce::Component
{
    explicit Painted_Areas_Window (Editor& editorToHold) : editor (editorToHold)
    {
        setSize (editor.getWidth(), editor.getHeight());
        addAndMakeVisible (editor);
        addToDesktop (0);
        setVisible (true);
    }

    ~Painted_Areas_Window() override { removeChildComponent (&editor); }

    void paint (juce::Graphics& g) override { painted.add (g.getClipBounds()); }

    /** Lets the timers tick and the display paint for `milliseconds`, then answers what was painted
        meanwhile, in window pixels. */
    juce::RectangleList<int> painted_within (int milliseconds)
    {
        painted.clear();
        run_messages_for (milliseconds);
        return painted;
    }

    /** Lets the timers tick and the display paint until something is painted and `done` holds, then
        answers everything painted meanwhile, in window pixels (empty when that took too long). */
    template <typename Condition>
    juce::RectangleList<int> painted_until (Condition&& done)
    {
        painted.clear();
        if (! run_messages_until ([&] { return ! painted.isEmpty() && done(); }))
            return {};
        return painted;
    }

    /** Where a rectangle of `component` lies in the window, to whole pixels round it. */
    juce::Rectangle<int> window_area (juce::Component& component, juce::Rectangle<int> area)
    {
        return getLocalArea (&component, area.toFloat()).getSmallestIntegerContainer().expanded (1);
    }

    Editor& editor;
    juce::RectangleList<int> painted;
};

/** The editor of a prepared processor in a window on the (virtual) display, at its default size,
    settled: skins decoded, waveform previews drawn, meters come to rest. */
struct Settled_Editor
{
    explicit Settled_Editor (bool mixer_view = false)
    {
        editor->root_editor.context.mix_mode.set (mixer_view);
        window = std::make_unique<Painted_Areas_Window> (*editor);
        // Every preview drawn first: on a loaded machine the waveform thread can idle for 300 ms
        // between passes, so a quiet spell alone does not prove it is done. Then a quiet spell
        // longer than that idle wait.
        EXPECT_TRUE (wait_for_previews (editor->root_editor.voice_previews)) << "previews not drawn";
        EXPECT_TRUE (run_messages_until ([this] { return window->painted_within (500).isEmpty(); }, 20000))
            << "the editor never came to rest";
    }

    ~Settled_Editor()
    {
        window.reset();
        close_editor (rig.processor, editor);
    }

    template <typename Section>
    Section& section()
    {
        for (auto* child : editor->root_editor.getChildren())
            if (auto* found = dynamic_cast<Section*> (child))
                return *found;
        throw std::runtime_error ("no such section");
    }

    Prepared_Processor rig;
    std::unique_ptr<Editor> editor = open_editor (rig.processor);
    std::unique_ptr<Painted_Areas_Window> window;
};

// A window left open with nothing playing draws nothing more once it has settled: the visualiser
// (20 ms), the meters (24 ms) and the pads (33 ms) keep ticking, but none of them has anything new
// to show. Half a second covers more than twenty ticks of each.
TEST (EditorRepaints, NothingMovesNothingIsPainted)
{
    for (const auto mixer_view : { false, true })
    {
        Settled_Editor open { mixer_view };
        EXPECT_TRUE (open.window->painted_within (500).isEmpty()) << "mixer view " << mixer_view;
    }
}

// A voice sounding on one step lights that step's hexagon: that hexagon is repainted once, and
// nothing else of the visualiser.
TEST (EditorRepaints, ALitStepRepaintsItsHexagonOnly)
{
    Settled_Editor open;
    auto& visualizer = open.section<gui::Visualizer>();
    auto& voices = open.rig.processor.get_voices();

    constexpr int step = 5;
    voices.voices[voice_index (Voice::Snare_A)]->blockPeak.store (0.5f);
    voices.stepMasks[(size_t) step].store (1u << voice_index (Voice::Snare_A));

    const auto painted = open.window->painted_until ([&] { return visualizer.get_step_colours (step).count == 1u; });
    ASSERT_FALSE (painted.isEmpty());
    const auto hexagon = open.window->window_area (visualizer, gui::Visualizer::step_area (step));
    EXPECT_TRUE (hexagon.contains (painted.getBounds())) << painted.getBounds().toString() << " outside " << hexagon.toString();
    EXPECT_EQ (visualizer.get_step_colours (step).count, 1u);

    // It stays lit as it is: no more repaints.
    EXPECT_TRUE (open.window->painted_within (300).isEmpty());
}

// A meter that moves repaints the part of its own bar that changed: not its fader's cap or groove
// beyond the bar, and not the other strips.
TEST (EditorRepaints, AMovingMeterRepaintsItsOwnBarOnly)
{
    Settled_Editor open { true };
    auto& mixer = open.section<gui::Mix_Section>();
    auto& voice = *open.rig.processor.get_voices().voices[voice_index (Voice::Clap)];
    auto& fader = *mixer.strips[voice_index (Voice::Clap)]->fader;

    voice.blockPeak.store (1.0f);
    voice.isActive.store (1);
    const auto painted = open.window->painted_until ([&] { return fader.meter_level > 0.5f; });
    ASSERT_FALSE (painted.isEmpty());
    EXPECT_GT (fader.meter_level, 0.5f);

    const auto bar = juce::Rectangle<float>::leftTopRightBottom (gui::Level_Slider::bar_x, gui::Level_Slider::bar_top,
                                                                   gui::Level_Slider::bar_x + gui::Level_Slider::bar_width,
                                                                   gui::Level_Slider::bar_bottom);
    const auto column = open.window->window_area (fader, bar.getSmallestIntegerContainer());
    EXPECT_TRUE (column.contains (painted.getBounds())) << painted.getBounds().toString() << " outside " << column.toString();
}

// A pad's flash is drawn alike all the time it lasts: the pad repaints when it lights and when it
// goes dark, not at every tick of the counters in between.
TEST (EditorRepaints, AFlashRepaintsItsPadWhenItLightsAndWhenItEnds)
{
    Settled_Editor open;
    auto& pad = open.section<gui::Pads_Section>().pad (Voice::Ride);
    const auto pad_area = open.window->window_area (pad, pad.getLocalBounds());

    pad.count_hits (pad.last_count + 1);
    ASSERT_TRUE (pad.is_lit());
    auto painted = open.window->painted_until ([] { return true; });
    ASSERT_FALSE (painted.isEmpty());
    EXPECT_TRUE (pad_area.contains (painted.getBounds()));

    // The counters' own ticks run the flash down too; a tick that leaves the pad lit paints nothing.
    int ticks = 0;
    for (; pad.is_lit() && ticks < 100; ++ticks)
    {
        pad.count_hits (pad.last_count);
        const auto painted_meanwhile = open.window->painted_within (40);
        if (pad.is_lit())
            EXPECT_TRUE (painted_meanwhile.isEmpty()) << "tick " << ticks;
        else
            painted = painted_meanwhile;
    }
    EXPECT_FALSE (pad.is_lit());
    painted.add (open.window->painted_within (100));
    if (painted.isEmpty())
        painted = open.window->painted_until ([] { return true; });
    EXPECT_FALSE (painted.isEmpty()) << "going dark";
    EXPECT_TRUE (pad_area.contains (painted.getBounds()));
}
/** The wrapper's ground and the root editor's canvas painted the way the framework paints them, with
    no copy: black, then the root editor through its transform, clipped to its bounds, with every
    section on it. */
juce::Image painted_directly (Editor& editor)
{
    juce::Image image { juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true };
    juce::Graphics g { image };
    g.fillAll (juce::Colours::black);
    g.addTransform (editor.root_editor.getTransform());
    if (g.reduceClipRegion (editor.root_editor.getBounds()))
        editor.root_editor.paintEntireComponent (g, false);
    return image;
}

int largest_difference (const juce::Image& a, const juce::Image& b)
{
    int largest = a.getBounds() == b.getBounds() ? 0 : 256;
    for (int y = 0; y < a.getHeight() && largest < 256; ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()),
                                  std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) });
        }
    return largest;
}

// The editor keeps a copy of its still canvas at the scale on screen; what it shows from the copy
// is, to the pixel, what painting the canvas directly shows: at the default size and at full
// size, with the pads or the mixer (whose background the copy must follow).
TEST (EditorRepaints, TheCanvasCopyShowsWhatPaintingItDirectlyShows)
{
    Prepared_Processor rig;
    auto editor = open_editor (rig.processor);
    ASSERT_TRUE (settle (editor->root_editor.context)); // the skins decoded, the previews drawn

    for (const auto width : { 1153, 1822 })
    {
        editor->setSize (width, juce::roundToInt (width * 1098.0 / 1822.0));
        for (const auto mixer_view : { false, true, false })
        {
            editor->root_editor.context.mix_mode.set (mixer_view);
            const auto shown = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            EXPECT_EQ (largest_difference (shown, painted_directly (*editor)), 0) << width << ", mixer view " << mixer_view;
        }
    }
    close_editor (rig.processor, editor);
}
} // namespace vamba::test::editor_repaints

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "gui/sections/mixer/level_slider.h"
#include "gui/sections/mixer/mix_section.h"
#include "gui/sections/mixer/voice_mix_section.h"
#include "gui/sections/pads/pad.h"
#include "gui/sections/pads/pads_section.h"
#include "gui/sections/visualizer/visualizer.h"
#include "gui/sections/visualizer/visualizer_layout.h"
#include "framework/message_thread_wake.h"
#include "instrument/editor_link.h"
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
    /** The display maps the window, which a slow build may see long after it was shown, in the
        middle of a test's watch; the framework tells it as being brought to the front, and then
        paints the whole window for the display. That paint is the display's, not the editor's. */
    void broughtToFront() override { display_paint_due = true; }

    void paint (juce::Graphics& g) override
    {
        if (display_paint_due && g.getClipBounds() == getLocalBounds())
            display_paint_due = false;
        else
            painted.add (g.getClipBounds());
    }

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
    bool display_paint_due = false;
};

/** The editor of a prepared processor in a window on the (virtual) display, at its default size,
    settled: skins decoded, waveform previews drawn, meters come to rest. */
struct Settled_Editor
{
    explicit Settled_Editor (bool mixer_view = false)
    {
        editor->root_editor.context.mix_mode.set (mixer_view);
        window = std::make_unique<Painted_Areas_Window> (*editor);
        // Every skin decoded and every preview drawn first: a slow build decodes one skin image
        // for longer than the quiet spell, and on a loaded machine the waveform thread can idle for
        // 300 ms between passes, so a quiet spell alone does not prove it is done. Then a quiet
        // spell longer than that idle wait.
        EXPECT_TRUE (run_messages_until ([this] { return skins_and_previews_ready (editor->root_editor.context); }, 60000))
            << "skins or previews not ready";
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

/** What of the editor still ticks: every component of it whose timer runs, by name, the context's
    blink and the processor's hit counters, which drive the pads' flashes. */
juce::StringArray running_timers (Settled_Editor& open)
{
    juce::StringArray running;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& component)
    {
        if (auto* timer = dynamic_cast<juce::Timer*> (&component); timer != nullptr && timer->isTimerRunning())
            running.add (component.getName().isEmpty() ? juce::String ("unnamed") : component.getName());
        for (auto* child : component.getChildren())
            visit (*child);
    };
    visit (*open.editor);
    if (open.editor->root_editor.context.isTimerRunning (gui::Context::blink_timer_id))
        running.add ("blink");
    if (open.rig.processor.get_trigger_counters().is_polling())
        running.add ("hit counters");
    return running;
}

/** Runs the message loop, with a silent audio block every 10 ms as a host with a stopped
    transport sends, until nothing of the editor ticks; answers what still ticked if that took
    longer than `limit_ms`. */
juce::StringArray run_until_at_rest (Settled_Editor& open, int limit_ms = 20000)
{
    juce::AudioBuffer<float> buffer (open.rig.processor.getTotalNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    run_messages_until (
        [&]
        {
            open.rig.processor.processBlock (buffer, midi);
            return running_timers (open).isEmpty();
        },
        limit_ms);
    return running_timers (open);
}

/** One audio block with a hit of `voice`, as a host plays it. */
void play_a_hit (Settled_Editor& open, Voice voice)
{
    juce::AudioBuffer<float> buffer (open.rig.processor.getTotalNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, vamba::constants::voice_notes[voice_index (voice)], (juce::uint8) 120), 0);
    open.rig.processor.processBlock (buffer, midi);
}

// At rest nothing of the editor ticks: not the meters, the visualiser, the blink or the hit
// counters; the window paints nothing for a second, and silent blocks wake nothing.
TEST (EditorRepaints, AtRestNoTimerOfTheEditorRuns)
{
    for (const auto mixer_view : { false, true })
    {
        Settled_Editor open { mixer_view };
        const auto running = run_until_at_rest (open);
        EXPECT_TRUE (running.isEmpty()) << "mixer view " << mixer_view << ": " << running.joinIntoString (", ");
        // The last tick's own repaint may still be on its way (a slow build shows it late); after it
        // lands, nothing may paint.
        open.window->painted_within (200);
        EXPECT_TRUE (open.window->painted_within (1000).isEmpty()) << "mixer view " << mixer_view;

        juce::AudioBuffer<float> buffer (open.rig.processor.getTotalNumOutputChannels(), 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < 20; ++block)
        {
            open.rig.processor.processBlock (buffer, midi);
            run_messages_for (10);
        }
        EXPECT_TRUE (running_timers (open).isEmpty()) << "mixer view " << mixer_view << ": " << running_timers (open).joinIntoString (", ");
    }
}

// From rest, a hit moves what a person watches: the voice's meter bar rises, the visualiser lights
// a step and the pad flashes; once the sound has died away everything comes to rest again, and
// the next hit wakes it once more.
TEST (EditorRepaints, AHitAfterRestMovesTheMeterTheVisualiserAndThePadUntilAllRestAgain)
{
    Settled_Editor open { true };
    auto& mixer = open.section<gui::Mix_Section>();
    auto& visualizer = open.section<gui::Visualizer>();
    auto& pad = open.section<gui::Pads_Section>().pad (Voice::Clap);
    auto& fader = *mixer.strips[voice_index (Voice::Clap)]->fader;
    const auto bar = open.window->window_area (fader, fader.getLocalBounds());

    const auto any_step_lit = [&]
    {
        for (int step = 0; step < gui::visualizer_layout::num_steps; ++step)
            if (visualizer.get_step_colours (step).count > 0)
                return true;
        return false;
    };

    for (int round = 0; round < 2; ++round)
    {
        const auto running = run_until_at_rest (open);
        ASSERT_TRUE (running.isEmpty()) << "round " << round << ": " << running.joinIntoString (", ");
        ASSERT_LT (fader.meter_level, 0.01f);
        ASSERT_FALSE (pad.is_lit());

        play_a_hit (open, Voice::Clap);
        const auto painted = open.window->painted_until ([&] { return fader.meter_level > 0.5f && any_step_lit() && pad.is_lit(); });
        ASSERT_FALSE (painted.isEmpty()) << "round " << round << ": bar " << fader.meter_level << ", step lit " << any_step_lit() << ", pad lit " << pad.is_lit();
        EXPECT_TRUE (painted.intersects (bar)) << "round " << round;
    }
}

// A soloed voice's letter box blinks while it shows; switched off, the blink rests again.
TEST (EditorRepaints, ASoloedStripBlinksAndTheBlinkRestsOnceNothingIsOn)
{
    Settled_Editor open { true };
    auto& strip = *open.section<gui::Mix_Section>().strips[voice_index (Voice::Tom_Low)];
    auto& solo = *strip.solo_button;
    auto& context = open.editor->root_editor.context;
    ASSERT_TRUE (run_until_at_rest (open).isEmpty());

    auto& parameter = *open.rig.processor.get_editor_link().voice_parameters (Voice::Tom_Low).mixer->solo;
    parameter.setValueNotifyingHost (1.0f);
    const auto box = open.window->window_area (solo, solo.getLocalBounds());
    // Lit, then dark, then lit again: the box is drawn each time.
    for (const auto lit : { true, false, true })
    {
        const auto painted = open.window->painted_until ([&] { return solo.is_lit() == lit; });
        ASSERT_FALSE (painted.isEmpty()) << lit;
        EXPECT_TRUE (painted.intersects (box)) << lit;
    }

    parameter.setValueNotifyingHost (0.0f);
    EXPECT_TRUE (run_messages_until ([&] { return ! context.isTimerRunning (gui::Context::blink_timer_id); }));
    EXPECT_TRUE (run_until_at_rest (open).isEmpty());
}

// A window left open with nothing playing draws nothing more once it has settled: the visualiser
// (20 ms), the meters (24 ms) and the pads (33 ms) have nothing new to show, whether they still
// tick or already rest. Half a second covers more than twenty ticks of each.
TEST (EditorRepaints, NothingMovesNothingIsPainted)
{
    for (const auto mixer_view : { false, true })
    {
        Settled_Editor open { mixer_view };
        const auto painted = open.window->painted_within (500);
        EXPECT_TRUE (painted.isEmpty()) << "mixer view " << mixer_view << ": painted " << painted.getBounds().toString()
                                        << " while these ticked: " << running_timers (open).joinIntoString (", ");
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
    // As the end of an audio block does, for views that rest.
    open.rig.processor.get_editor_link().display_wake().notify();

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
    // As the end of an audio block does, for views that rest.
    open.rig.processor.get_editor_link().display_wake().notify();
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
            EXPECT_TRUE (painted_meanwhile.isEmpty())
                << "tick " << ticks << ": painted " << painted_meanwhile.getBounds().toString() << ", the pad is at " << pad_area.toString();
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

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "gui/sections/visualizer/visualizer.h"
#include "testing/isolated_home.h"
#include "testing/open_editor.h"

namespace
{
// The processor writes logs and settings below HOME and the XDG folders: keep them out of the user's own.
const vamba::test::IsolatedHome temporaryHome { "vamba-bench-visualiser" };

/** An editor on a prepared processor that has just played every voice at full velocity, so the
    output level lights the rings; `all_steps_lit` then marks every voice on every step, the most
    a paint can be asked to draw (eighteen colours on each of the sixteen hexagons). */
struct Visualiser_Rig
{
    explicit Visualiser_Rig (bool all_steps_lit)
    {
        auto& processor = open.processor;
        for (auto* child : open.editor->root_editor.getChildren())
            if (auto* found = dynamic_cast<vamba::gui::Visualizer*> (child))
                visualizer = found;

        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 512);
        juce::MidiBuffer midi;
        for (int v = 0; v < 18; ++v)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + v, (juce::uint8) 127), 0);
        for (int block = 0; block < 4; ++block)
        {
            processor.processBlock (buffer, midi);
            midi.clear();
        }

        if (all_steps_lit)
            for (auto& mask : processor.get_voices().stepMasks)
                mask.store ((1u << 18) - 1u);
        image = juce::Image (juce::Image::ARGB, visualizer->getWidth(), visualizer->getHeight(), true);
    }

    vamba::test::Open_Editor open;
    vamba::gui::Visualizer* visualizer = nullptr;
    juce::Image image;
};

/** One 20 ms tick of the visualiser as the message thread runs it at scale 1: the level read and
    smoothed, then the whole component painted (software renderer, 560 x 480). "tick_ms" is the
    mean time the message thread is held; it must stay within a few milliseconds. */
void VisualiserTick (benchmark::State& state)
{
    Visualiser_Rig rig { state.range (0) != 0 };
    double heldMs = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        rig.visualizer->timerCallback();
        rig.image.clear (rig.image.getBounds());
        juce::Graphics g { rig.image };
        rig.visualizer->paintEntireComponent (g, false);
        heldMs += std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }
    state.counters["tick_ms"] = benchmark::Counter (heldMs / (double) state.iterations());
    state.counters["rings"] = benchmark::Counter ((double) rig.visualizer->get_ring_count());
}
BENCHMARK (VisualiserTick)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (200);
} // namespace

#include <thread>

#include <gtest/gtest.h>

#include "gui/controls/vertical_slider.h"
#include "presets/unsaved_changes.h"
#include "tests/gui/sections/top_bar/top_bar_rig.h"

namespace vamba::test
{
namespace presets_bar_start_test
{
    /** Runs blocks on a thread of their own, as a host's audio thread does, with no notes. */
    void play_blocks (Vamba& processor, int blocks)
    {
        std::thread audio ([&processor, blocks]
                           {
                               juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 512);
                               juce::MidiBuffer midi;
                               for (int block = 0; block < blocks; ++block)
                                   processor.processBlock (buffer, midi);
                           });
        audio.join();
    }

    /** The Factory kit that sorts first by name: the one a fresh start loads. */
    constexpr const char* default_kit = "Analog Tight";

TEST (PresetsBarAtStart, ShowsTheLoadedKitWithoutAStarUntilAnEdit)
{
    // A fresh HOME: the processor writes the factory content and loads the default kit.
    Open_Top_Bar open;
    auto& state = open.rig.processor.getState();

    // What runs by itself after a start: the previews, the listeners' poll, the host's blocks.
    play_blocks (open.rig.processor, 100);
    run_messages_for (300);

    for (auto* param : open.rig.processor.getParameters())
        EXPECT_TRUE (presets::matches_loaded_preset (state, *param)) << param->getName (64);
    EXPECT_FALSE (state.nonParams.preset_dirty_state.get());
    EXPECT_EQ (open.bar().presets_bar.preset_text, default_kit);

    // One edit: a synthesis fader dragged to its top.
    auto& slider = open.synth_page().sliders[2];
    open.drag_canvas (open.on_canvas (slider, { 40.0f, 150.0f }), open.on_canvas (slider, { 40.0f, 20.0f }));
    EXPECT_EQ (open.bar().presets_bar.preset_text, std::string (default_kit) + "*");
}
} // namespace presets_bar_start_test
} // namespace vamba::test

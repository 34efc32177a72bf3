#include <gtest/gtest.h>

#include "tests/gui/sections/pads/pads_rig.h"

namespace vamba::test
{
TEST (PadDrag, ADragOutOfAPadStartsOneDragOutPerGesture)
{
    Open_Pads open;
    auto& pad = open.pads.pad (Voice::Snare_B);

    std::vector<Voice> started;
    pad.on_drag_out = [&] (Voice voice, juce::Time, juce::Component& source) {
        EXPECT_EQ (&source, &pad);
        started.push_back (voice);
    };

    const auto middle = on_pad (Voice::Snare_B);
    const auto inside = std::vector<juce::Point<float>> { middle + juce::Point<float> { 20.0f, 5.0f }, middle + juce::Point<float> { -40.0f, 30.0f } };
    // Up to the hexagon's edge, then across it and on, with three drag events outside it.
    const auto out = std::vector<juce::Point<float>> { middle + juce::Point<float> { 60.0f, 0.0f }, middle + juce::Point<float> { 120.0f, 0.0f },
                                                       middle + juce::Point<float> { 200.0f, 40.0f }, middle + juce::Point<float> { 300.0f, 80.0f } };

    struct Case
    {
        const std::vector<juce::Point<float>>& path;
        size_t started_after;
    };
    const Case gestures[] {
        { inside, 0 }, // inside the pad a drag is still a press
        { out, 1 },
        { out, 2 },    // every new press may start one again
        { inside, 2 },
    };
    for (const auto& gesture : gestures)
    {
        drag_canvas (*open.editor, middle, gesture.path);
        EXPECT_EQ (started.size(), gesture.started_after);
    }
    EXPECT_EQ (started, (std::vector<Voice> { Voice::Snare_B, Voice::Snare_B }));
}

TEST (PadDrag, WithoutTheVoiceRenderADragOutDoesNothing)
{
    Open_Pads open;
    const auto middle = on_pad (Voice::Tonal);
    drag_canvas (*open.editor, middle, { middle + juce::Point<float> { 150.0f, 0.0f }, middle + juce::Point<float> { 250.0f, 0.0f } });
    // The press itself still plays and selects the voice.
    EXPECT_EQ (open.rig.values().edit_voice.get(), Voice::Tonal);
    EXPECT_EQ (open.rig.processor.get_editor_link().pending_press (Voice::Tonal), 64);
}
} // namespace vamba::test

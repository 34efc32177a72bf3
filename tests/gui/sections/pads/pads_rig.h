#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "gui/look/palette.h"
#include "gui/sections/pads/pad.h"
#include "gui/sections/pads/pad_layout.h"
#include "gui/sections/pads/pads_section.h"
#include "testing/waveform_previews.h"
#include "tests/gui/editor/editor_rig.h"

namespace vamba::test
{
using DrumVoiceArray = std::array<dsp::DrumVoice*, num_voices>;

/** The editor's pad grid. */
inline gui::Pads_Section& pads_of (Editor& editor)
{
    auto* section = dynamic_cast<gui::Pads_Section*> (child_named (editor.root_editor, "Pads_Section"));
    EXPECT_NE (section, nullptr);
    return *section;
}

/** The canvas point at `pad_point` of voice `voice`'s pad (its own coordinates); the middle by default. */
inline juce::Point<float> on_pad (Voice voice, juce::Point<float> pad_point = { 105.0f, 92.0f })
{
    const auto bounds = gui::pad_layout::pad_bounds (voice_index (voice)).translated (0, 55);
    return bounds.getPosition().toFloat() + pad_point;
}

/** Presses at `from`, drags through `through` with the left button held and lets go at the last
    point, through the editor's window as the display delivers it. */
inline void drag_canvas (Editor& editor, juce::Point<float> from, const std::vector<juce::Point<float>>& through)
{
    pointer::drag_through (editor.root_editor, from, through);
}

/** One block of silence in, with `midi`, as the audio device asks for it. */
inline juce::AudioBuffer<float> process_block (Vamba& processor, juce::MidiBuffer midi = {})
{
    juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 512);
    buffer.clear();
    processor.processBlock (buffer, midi);
    return buffer;
}

/** An open editor on a prepared processor, shown on the (virtual) display so presses reach it,
    and its pad grid; closed as a host closes it. */
struct Open_Pads
{
    Open_Pads() { show_on_desktop (*editor); }
    ~Open_Pads() { close_editor (rig.processor, editor); }

    Trigger_Counters& counters() { return rig.processor.get_trigger_counters(); }
    DrumVoiceArray& voices() { return rig.processor.get_voices().voices; }

    Prepared_Processor rig;
    std::unique_ptr<Editor> editor = open_editor (rig.processor);
    gui::Context& context = editor->root_editor.context;
    gui::Voice_Previews& previews = editor->root_editor.voice_previews;
    gui::Pads_Section& pads = pads_of (*editor);
};
} // namespace vamba::test

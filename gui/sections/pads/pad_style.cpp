/*
 * Turns a voice index into the pad's drawing colour and into its MIDI-view note label; for the
 * label, an index past the last voice falls back to voice 0.
 */
#include "gui/sections/pads/pad_style.h"

#include "dsp/params/voice_notes.h"
#include "gui/look/palette.h"

namespace vamba::gui
{
namespace
{
    constexpr int middle_c_octave = 3;
}

juce::Colour pad_colour (size_t index, float opacity) noexcept
{
    // Rounding and clamping keep any opacity, even outside 0..1, within a valid alpha byte.
    const auto alpha = juce::jlimit (0, 255, juce::roundToInt (255.0f * opacity));
    return constants::voice_colour (index).withAlpha (static_cast<juce::uint8> (alpha));
}

juce::String pad_note_text (size_t index)
{
    const auto high = high_note_of (static_cast<Voice> (index < num_voices ? index : 0));
    const auto name = [] (int note) { return juce::MidiMessage::getMidiNoteName (note, true, true, middle_c_octave); };
    return name (high - low_note_offset) + "/" + name (high);
}
} // namespace vamba::gui

/*
 * Maps note numbers and raw MIDI events to voices and strikes.
 */
#include "dsp/params/voice_notes.h"

namespace vamba
{
std::optional<Voice> voice_for_note (int note) noexcept
{
    // Notes 60 to 77 and 36 to 53 never overlap, so the first match is the only one.
    for (size_t v = 0; v < num_voices; ++v)
        if (note_plays (note, static_cast<Voice> (v)))
            return static_cast<Voice> (v);
    return std::nullopt;
}

std::optional<NoteStrike> strike_of (const juce::MidiMessageMetadata& event) noexcept
{
    if (event.data == nullptr || event.numBytes < 3)
        return std::nullopt;

    const auto status = event.data[0];
    const auto velocity = event.data[2];
    // The mask drops the channel, so 0x93 (a note-on on channel 4) still strikes.
    if ((status & 0xf0) != 0x90 || velocity == 0)
        return std::nullopt;

    return NoteStrike { event.data[1], velocity };
}
} // namespace vamba

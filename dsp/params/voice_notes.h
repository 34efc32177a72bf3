#pragma once

#include "dsp/params/voice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace vamba
{
/** Voice v answers two notes on any channel: 60 + v and the note two octaves lower, 36 + v.
    Every other note plays nothing. */
inline constexpr int low_note_offset = 24;

/** The higher of `voice`'s two notes; a voice outside the set answers kick a's. */
constexpr int high_note_of (Voice voice) noexcept
{
    const auto index = voice_index (voice);
    return constants::voice_notes[index < num_voices ? index : 0];
}

/** Whether `note` is one of `voice`'s two notes. */
constexpr bool note_plays (int note, Voice voice) noexcept
{
    const auto high = high_note_of (voice);
    return note == high || note == high - low_note_offset;
}

/** The voice a note number plays, if any. */
std::optional<Voice> voice_for_note (int note) noexcept;

/** A note-on that strikes: its note and its velocity (1 to 127). */
struct NoteStrike
{
    int note;
    int velocity;
};

/** The strike a MIDI event holds: a note-on on any channel with a velocity above 0. A note-on of
    velocity 0 (a note-off in disguise), a note-off and every other message strike nothing.
    Reads the event's bytes in place; safe on the audio thread. */
std::optional<NoteStrike> strike_of (const juce::MidiMessageMetadata& event) noexcept;
} // namespace vamba

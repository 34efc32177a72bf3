#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/params/voice.h"
#include "dsp/params/voice_notes.h"

namespace vamba
{
/** The name a host shows for a note: the voice's name for its two notes, none otherwise. */
std::optional<std::string_view> note_name (int note) noexcept;

/** One entry of the note-name list a host may ask for, laid out as such hosts expect: a
    zero-terminated name, then port, key and channel (-1 for any). */
struct NoteName
{
    char name[256] {};
    int16_t port = 0;
    int16_t key = 0;
    int16_t channel = 0;
};

/** Two entries per voice: 2v names note 60 + v, 2v + 1 names note 36 + v. */
inline constexpr uint32_t note_name_count = 2 * (uint32_t) num_voices;

/** Fills entry `index` of the list; false (and `out` untouched) for an index past the list or
    a null `out`. */
bool get_note_name (uint32_t index, NoteName* out) noexcept;
} // namespace vamba

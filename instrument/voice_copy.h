#pragma once

#include <cstddef>
#include <string_view>

#include "dsp/effects/arenas.h"
#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/params/voice.h"

namespace vamba::dsp
{
class DrumVoice;
}

namespace vamba
{
/** What the editor's previews do with a private voice copy (made by `Editor_Link::copy_voice`),
    without holding the voice's type. Message thread or waveform thread, never the audio thread. */

/** Destroys `copy` in place (its memory stays with its arena) and leaves the pointer null. */
void destroy_voice_copy (dsp::DrumVoice*& copy) noexcept;

/** Readies a fresh copy to preview `voice`: MIDI plays it, its peak is cleared, it is prepared at
    `sample_rate` in blocks of `block_samples`, and every hit plays at full height whatever the
    instrument's velocity settings. Returns the scratch bytes one of its blocks takes. */
size_t prepare_preview_copy (dsp::DrumVoice& copy, Voice voice, double sample_rate, int block_samples);

/** The copy's voice. */
Voice voice_of_copy (const dsp::DrumVoice& copy) noexcept;

/** The copy's name, which starts the display name of each of its parameters. */
std::string_view voice_copy_name (const dsp::DrumVoice& copy);

/** Resets the copy, then renders `samples` of one hit (its high note at velocity 64, at the first
    sample) dry, without its effect chain. Answers the rendered block, which lives in `arena`. */
chowdsp::BufferView<float> render_preview_hit (dsp::DrumVoice& copy, int samples, dsp::ScratchArena arena);
} // namespace vamba

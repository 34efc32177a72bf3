/*
 * Lets the editor's previews prepare, play and tear down a private DrumVoice copy. A copy is
 * prepared once, each preview hit resets it and renders from there, and it is finally destroyed in
 * place.
 */
#include "instrument/voice_copy.h"

#include "dsp/params/voice_notes.h"
#include "dsp/voices/drum_voice.h"

namespace vamba
{
void destroy_voice_copy (dsp::DrumVoice*& copy) noexcept
{
    // The destructor runs only on a live copy, and nulling the pointer afterwards makes a repeat
    // call do nothing.
    if (copy != nullptr)
        copy->~DrumVoice();
    copy = nullptr;
}

size_t prepare_preview_copy (dsp::DrumVoice& copy, Voice voice, double sample_rate, int block_samples)
{
    copy.voiceIndex = voice;
    copy.trigger->midiEnabled = true;
    copy.blockPeak.store (0.0f, std::memory_order_release);
    const auto scratch_bytes = copy.prepareToPlay (sample_rate, block_samples);
    copy.velocityParams = { dsp::Velocity_Mode::Off, 0.25f, 1.0f };
    return scratch_bytes;
}

Voice voice_of_copy (const dsp::DrumVoice& copy) noexcept
{
    return copy.voiceIndex;
}

std::string_view voice_copy_name (const dsp::DrumVoice& copy)
{
    return copy.getName();
}

chowdsp::BufferView<float> render_preview_hit (dsp::DrumVoice& copy, int samples, dsp::ScratchArena arena)
{
    copy.reset (arena);

    juce::MidiBuffer midi;
    // Masking with 0x7f keeps the note inside MIDI's 0 to 127 range, and placing the event at
    // sample 0 starts the hit with the block.
    midi.addEvent (juce::MidiMessage::noteOn (1, high_note_of (copy.voiceIndex) & 0x7f, (juce::uint8) 64), 0);
    copy.processVoice (midi, samples, 0, arena, false);
    return copy.blockView;
}
} // namespace vamba

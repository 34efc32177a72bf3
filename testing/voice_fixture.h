#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/voices/drum_voice.h"

namespace vamba::test
{
/** Drives one drum voice the way the processor does: prepares it, lends it a scratch arena of
    its stated need plus 64 bytes, takes pad presses and MIDI note-ons, renders blocks and reads
    back what the voice publishes. Shared by every voice test.

        VoiceRig rig { voice };
        rig.prepare (48000.0, 512);
        rig.press();
        auto [sounded, step] = rig.render (512);
        auto samples = rig.output();
*/
class VoiceRig
{
public:
    static constexpr size_t scratchSlack = 64;

    explicit VoiceRig (dsp::DrumVoice& voiceToDrive) : voice (voiceToDrive) {}

    /** Prepares the voice and sizes the scratch arena; returns the voice's stated need. */
    size_t prepare (double sampleRate = 48000.0, int blockSize = 512)
    {
        need = voice.prepareToPlay (sampleRate, blockSize);
        scratch.reset (need + scratchSlack);
        return need;
    }

    /** What the editor does on a pad press. */
    void press (int velocity = 64) { voice.trigger->pendingVelocity.store (velocity, std::memory_order_release); }

    /** Queues a note-on for the next rendered block. */
    void noteOn (int note, int samplePosition, int velocity = 127, int channel = 1)
    {
        midi.addEvent (juce::MidiMessage::noteOn (channel, note, static_cast<juce::uint8> (velocity)), samplePosition);
    }

    /** Renders one block with the queued MIDI (then dropped), as the processor calls a voice. */
    std::pair<bool, int> render (int numSamples, int step = 0, bool runEffects = true)
    {
        const auto result = voice.processVoice (midi, numSamples, step, dsp::DrumVoice::ScratchArena { scratch }, runEffects);
        midi.clear();
        return result;
    }

    /** Renders `numBlocks` blocks; returns every sample, silent blocks as zeros. */
    std::vector<float> renderBlocks (int numBlocks, int blockSize, bool runEffects = true)
    {
        std::vector<float> samples;
        samples.reserve (static_cast<size_t> (numBlocks * blockSize));
        for (int b = 0; b < numBlocks; ++b)
        {
            const auto [sounded, step] = render (blockSize, 0, runEffects);
            const auto block = sounded ? output() : std::vector<float> (static_cast<size_t> (blockSize), 0.0f);
            samples.insert (samples.end(), block.begin(), block.end());
        }
        return samples;
    }

    /** The samples of the voice's current block view (channel 0). */
    std::vector<float> output() const
    {
        const auto& view = voice.blockView;
        if (view.getNumChannels() == 0)
            return {};
        const auto* data = view.getReadPointer (0);
        return { data, data + view.getNumSamples() };
    }

    /** Takes the triggered flag as the trigger counters do. */
    bool takeTriggered() { return voice.triggered.exchange (false); }
    bool active() const { return voice.isActive.load (std::memory_order_acquire) != 0; }
    float peak() const { return voice.blockPeak.load (std::memory_order_acquire); }

    /** A span-backed arena over the rig's scratch, for calling `reset` directly. */
    dsp::DrumVoice::ScratchArena arena() { return dsp::DrumVoice::ScratchArena { scratch }; }

    dsp::DrumVoice& voice;
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch;
    juce::MidiBuffer midi;
    size_t need = 0;
};

/** The construction arena a voice set gives each voice for its effect chain. */
inline constexpr size_t voiceConstructionArenaBytes = 108000;
} // namespace vamba::test

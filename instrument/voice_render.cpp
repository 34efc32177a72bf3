#include "instrument/voice_render.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "dsp/effects/scratch_sizes.h"
#include "dsp/mix/voice_send.h"
#include "dsp/params/voice_notes.h"
#include "dsp/voices/drum_voice.h"

namespace vamba
{
namespace
{
    using namespace voice_render;


    float peak_of (const chowdsp::BufferView<float>& block) noexcept
    {
        float peak = 0.0f;
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int n = 0; n < block.getNumSamples(); ++n)
                peak = std::max (peak, std::abs (block.getReadPointer (ch)[n]));
        return peak;
    }

    /** The voice's send, the reverb and the master chain on the two-channel copy of the voice's
        block, in place. Everything it takes from `scratch` is given back. */
    void run_effects (const chowdsp::BufferView<float>& stereo,
                      dsp::VoiceSend* send,
                      const Offline_Effects& effects,
                      double tempo_bpm,
                      dsp::ScratchArena scratch)
    {
        const auto frame = scratch.create_frame();
        effects.send_rack.prepareForNewBlock (scratch, block_samples);
        if (send != nullptr)
            send->add_buffer (scratch, stereo);
        for (auto* reverb : effects.send_rack.send_effects)
        {
            const auto& bus = reverb->send_bus;
            if (bus.getNumChannels() == 0)
                continue; // no memory for the bus: nothing was sent
            reverb->processSendEffect (bus, tempo_bpm);
            for (int ch = 0; ch < std::min (bus.getNumChannels(), stereo.getNumChannels()); ++ch)
                juce::FloatVectorOperations::add (stereo.getWritePointer (ch), bus.getReadPointer (ch), block_samples);
        }
        // The chain gives its scratch back after every effect.
        effects.master_chain.processBlock (stereo, scratch);
    }
} // namespace

int render_fade_length (int length) noexcept
{
    return std::min (length / 4, longest_fade_samples);
}

void fade_out_render (juce::AudioBuffer<float>& buffer, int length) noexcept
{
    const int fade = render_fade_length (length);
    if (fade <= 0)
        return;
    const float step = 1.0f / static_cast<float> (fade);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* tail = buffer.getWritePointer (ch) + (length - fade);
        float gain = 1.0f;
        for (int k = 0; k < fade; ++k)
        {
            tail[k] *= std::sqrt (std::max (gain, 0.0f));
            gain -= step;
        }
    }
}

size_t render_scratch_bytes (size_t voice_scratch_bytes, size_t master_chain_scratch_bytes) noexcept
{
    // Live at once after the voice's block: the stereo copy, the send bus, and the larger of the
    // voice send's and a master effect's working buffers; each allocation may lose up to 15 bytes
    // to alignment.
    constexpr size_t alignment_slack = 16 * dsp::scratchAlignment;
    return voice_scratch_bytes
           + dsp::scratch_bytes_for_buffers (2, block_samples)
           + dsp::SendEffectsRack::scratch_bytes (block_samples)
           + std::max (dsp::VoiceSend::scratch_bytes (block_samples), master_chain_scratch_bytes)
           + alignment_slack;
}

juce::AudioBuffer<float> render_voice (dsp::DrumVoice& voice,
                                       size_t voice_scratch_bytes,
                                       const Offline_Effects* effects,
                                       const std::function<double()>& tempo_bpm)
{
    const bool with_effects = effects != nullptr;
    const int channels = with_effects ? 2 : 1;
    const int shortest = with_effects ? shortest_wet_samples : shortest_dry_samples;

    // Preparing the master chain again resets it and tells what its effects take per block.
    const size_t master_need = with_effects ? effects->master_chain.prepareToPlay (sample_rate, block_samples) : 0;
    dsp::ConstructionArena arena { render_scratch_bytes (voice_scratch_bytes, master_need) };
    dsp::ScratchArena scratch { arena };

    // Allocated once at full length: nothing grows inside the loop.
    juce::AudioBuffer<float> rendered (channels, longest_samples);
    rendered.clear();

    std::optional<dsp::VoiceSend> send;
    // Every render starts alike, whatever a preview or the last render left behind. Preparing
    // again puts model and chain back where preparation leaves them. A reset's pre-roll runs the
    // model through the chain, and a model may carry part of its last hit over a reset (a pulse
    // circuit keeps its charge), which the chain would then hold; the second reset starts the
    // chain over behind a model at rest.
    (void) voice.prepareToPlay (sample_rate, block_samples);
    voice.reset (scratch);
    voice.reset (scratch);
    if (with_effects)
    {
        if (voice.mixerParams != nullptr)
            send.emplace (voice.mixerParams->sends, effects->send_params, effects->send_rack);
        if (send)
            send->prepare (sample_rate, block_samples);
        for (auto* reverb : effects->send_rack.send_effects)
            reverb->reset();
        effects->master_chain.reset();
    }

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, high_note_of (voice.voiceIndex) & 0x7f, (juce::uint8) trigger_velocity), 0);

    int position = 0;
    while (position < longest_samples)
    {
        // The voice empties the arena and takes its block from its start.
        voice.processVoice (midi, block_samples, 0, scratch, with_effects);
        midi.clear(); // one hit, in the first block only

        const auto& mono = voice.blockView;
        const bool has_block = mono.getNumChannels() > 0 && mono.getNumSamples() >= block_samples;

        float peak = 0.0f;
        if (with_effects)
        {
            float* stereo_channels[2] { scratch.allocate<float> (block_samples, dsp::scratchAlignment),
                                        scratch.allocate<float> (block_samples, dsp::scratchAlignment) };
            if (stereo_channels[0] != nullptr && stereo_channels[1] != nullptr)
            {
                const chowdsp::BufferView<float> stereo { stereo_channels, 2, block_samples };
                for (auto* channel : stereo_channels)
                {
                    if (has_block)
                        std::copy_n (mono.getReadPointer (0), block_samples, channel);
                    else
                        std::fill_n (channel, block_samples, 0.0f);
                }
                run_effects (stereo, send ? &*send : nullptr, *effects, tempo_bpm ? tempo_bpm() : 120.0, scratch);
                peak = peak_of (stereo);
                for (int ch = 0; ch < 2; ++ch)
                    rendered.copyFrom (ch, position, stereo.getReadPointer (ch), block_samples);
            }
        }
        else if (has_block)
        {
            peak = peak_of (mono);
            rendered.copyFrom (0, position, mono.getReadPointer (0), block_samples);
        }

        position += block_samples;
        if (position >= shortest && peak < stop_peak)
            break;
    }

    rendered.setSize (channels, position, true, false, true);
    fade_out_render (rendered, position);
    return rendered;
}
} // namespace vamba

#pragma once

#include <cstddef>
#include <functional>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/mix/master_chain_stage.h"
#include "dsp/mix/send_effects_rack.h"
#include "dsp/params/send_params.h"

namespace vamba::dsp
{
class DrumVoice;
}

namespace vamba
{
/** The offline render of one voice for drag-out: one hit at 48 kHz, rendered in 480-sample blocks
    until it has died away, its tail faded out. */
namespace voice_render
{
    inline constexpr double sample_rate = 48000.0;
    inline constexpr int block_samples = 480;
    /** 10 s: a voice (or reverb tail) that never falls quiet stops here. */
    inline constexpr int longest_samples = 480000;
    /** 0.1 s dry, 0.35 s with effects: the reverb needs a moment before it can be judged quiet. */
    inline constexpr int shortest_dry_samples = 4800;
    inline constexpr int shortest_wet_samples = 16800;
    /** A block whose peak falls below this (about -46 dB) ends the render once the shortest length is reached. */
    inline constexpr float stop_peak = 0.005f;
    inline constexpr int longest_fade_samples = 2048;
    inline constexpr int trigger_velocity = 64;
} // namespace voice_render

/** Private copies of what follows a voice on its way out: the send reverb and the master filter,
    limiter and clipper, bound to the instrument's parameters. */
struct Offline_Effects
{
    dsp::MasterChain& master_chain;
    dsp::SendEffectsRack& send_rack;
    dsp::SendEffectsParams& send_params;
};

/** Fade length for a render of `length` samples: a quarter of it, at most 2048. */
int render_fade_length (int length) noexcept;

/** Scales the last F samples of the first `length` samples of every channel (F from
    `render_fade_length`) by sqrt (g), g starting at 1 and falling by 1/F per sample: the first faded
    sample is unchanged, the last is scaled by sqrt (1/F). */
void fade_out_render (juce::AudioBuffer<float>& buffer, int length) noexcept;

/** Scratch bytes one render block takes: the voice's own need, the two-channel copy, the send bus,
    the voice send's working buffers and the hungriest master effect, with room for alignment. */
size_t render_scratch_bytes (size_t voice_scratch_bytes, size_t master_chain_scratch_bytes) noexcept;

/** Hits `voice` (a private copy prepared at 48 kHz in 480-sample blocks) once with note 60 + v at
    velocity 64 and renders it. Without `effects` the result is the bare voice model in one channel;
    with them, two channels: the voice's effect chain, its send into the reverb (read at the tempo
    `tempo_bpm` gives, once per block) and the master chain. No mixer level or pan either way.

    The render stops after the first block that ends at or beyond the shortest length and peaks
    below `stop_peak`, or at the longest length; the result holds exactly the rendered samples
    (a multiple of 480) with the fade applied. It first prepares the voice again, resets it twice
    and resets the effects, so nothing a preview or an earlier render left in the chain reaches the
    file; it leaves them as the render ends them. `voice_scratch_bytes` is what one block of the
    voice takes; the render's working memory is its own. The caller holds the waveform thread's
    render lock. Message thread or waveform thread, never the audio thread. */
juce::AudioBuffer<float> render_voice (dsp::DrumVoice& voice,
                                       size_t voice_scratch_bytes,
                                       const Offline_Effects* effects,
                                       const std::function<double()>& tempo_bpm);
} // namespace vamba

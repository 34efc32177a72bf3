#pragma once

#include "dsp/effects/filter_effect.h"
#include "dsp/effects/fixed_voice_effects_chain.h"
#include "dsp/effects/master_clipper.h"
#include "dsp/effects/master_limiter_effect.h"
#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/mixer_params.h"
#include "framework/memory/arena_allocator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vamba::dsp
{
/** Filter, limiter and clipper of the main output. */
using MasterChain = FixedVoiceEffectsChain<FilterEffect, MasterLimiterEffect, MasterClipper>;
/** Limiter and clipper of one further output. */
using OutputBusChain = FixedVoiceEffectsChain<MasterLimiterEffect, MasterClipper>;

/** "Main" and the sixteen further outputs. */
inline constexpr int num_output_buses = 17;
inline constexpr int num_further_outputs = num_output_buses - 1;

/** Where each output bus sits in the block's buffer: a bus's channels follow those of every bus
    before it, and a disabled bus has none. Sampled once per block. */
struct OutputBusLayout
{
    int bus_count = 1;
    std::array<int, num_output_buses> first_channel {};
    std::array<int, num_output_buses> num_channels {};

    /** Reads the processor's current bus layout; no allocation, no lock. */
    static OutputBusLayout of (const juce::AudioProcessor& processor) noexcept;

    /** The channels of bus `bus` in `buffer` (none when the bus or the buffer lacks them). */
    chowdsp::BufferView<float> channels (juce::AudioBuffer<float>& buffer, int bus) const noexcept;
};

/** The main output's level for a "master_gain" of `masterDb`: silence while "bypass" is on or at
    the parameter's "-inf" floor, otherwise the fast decibel conversion. */
float master_level_gain (float masterDb, bool bypass, float floorDb) noexcept;

/** True when any channel holds a sample that is not finite or whose magnitude reaches 100: the DSP
    has blown up, and such a block must never reach the speakers. */
bool outputs_are_broken (const juce::AudioBuffer<float>& buffer) noexcept;

/** The same test on `numSamples` samples of one channel. */
bool channel_is_broken (const float* data, int numSamples) noexcept;

/** True when every sample of every channel is zero (either sign); a NaN or infinity is not silence. */
bool is_silent (const chowdsp::BufferView<float>& block) noexcept;

/** The main output's level for the editor's meter: a peak follower per channel that rises with a
    1 ms and falls with a 20 ms time constant, read as the loudest envelope of the block in dB
    between -60 and 0.
        env += (1 - e) (|x| - env),  e = exp (-1 / (tau fs)),  tau 1 ms rising, 20 ms falling */
class OutputMeter
{
public:
    static constexpr float floor_db = -60.0f;
    /** Published until the first block after a preparation. */
    static constexpr float unprepared_db = -100.0f;

    void prepare (double sampleRate) noexcept;

    /** Measures `main` and publishes the level; `false` for `editorOpen` publishes the floor and
        measures nothing. Audio thread. */
    void process (const chowdsp::BufferView<float>& main, bool editorOpen) noexcept;

    /** The last published level in dB; any thread. */
    float get_level_db() const noexcept { return level_db.load (std::memory_order_acquire); }

private:
    float attack = 0.0f, one_minus_attack = 1.0f;
    float release = 0.0f, one_minus_release = 1.0f;
    std::array<float, 2> envelopes {};
    std::atomic<float> level_db { unprepared_db };
};

/** What finishes every output after the voices are mixed in: the master chain on "Main", a
    limiter and clipper on each further output that got a voice this block (the others are reset,
    so a bus that comes back starts clean), the master level with its 50 ms fade on "Main", and
    the meter. The effects live in the owner's construction arena.

    Silence costs next to nothing: once "Main" has been silent long enough for the master chain's
    tails to die away, the chain is cleared once and rests; silent blocks then skip it (its glides
    still move on) until sound arrives, when the filter starts from rest at its knobs. A further
    output's chain is cleared once when it loses its voices and again when one comes back. */
class OutputStage
{
public:
    using ConstructionArena = chowdsp::ArenaAllocator<std::vector<std::byte>>;
    using ScratchArena = chowdsp::ArenaAllocator<std::span<std::byte>>;

    static constexpr double master_level_ramp_seconds = 0.05;

    /** Builds the master chain, then the sixteen output chains, in `arena`; throws std::bad_alloc
        when it cannot hold them. Message thread. */
    OutputStage (ConstructionArena& arena, MixerParams& params);

    /** Prepares the master level and every chain; returns the largest scratch need of a chain. */
    size_t prepare (double sampleRate, int maxBlockSize);

    /** Master chain, output chains, master level and meter on one block, with scratch from
        `scratch` given back before it returns. `voiceCounts` tells which further outputs got a
        voice. Returns true when "Main" came in silent and leaves silent (every sample zero), so
        the guard need not look at it. Audio thread. */
    bool process (juce::AudioBuffer<float>& buffer,
                  const OutputBusLayout& layout,
                  const std::array<uint32_t, num_output_buses>& voiceCounts,
                  bool editorOpen,
                  ScratchArena scratch) noexcept;

    /** Clears the state of the master chain and of every output chain. Audio thread. */
    void reset_chains() noexcept;

    float get_output_level_db() const noexcept { return meter.get_level_db(); }
    MasterChain& get_master_chain() noexcept { return master_chain; }
    OutputBusChain& get_output_chain (int index) noexcept { return output_chains[(size_t) index]; }

    /** A chain resting on silence peaks below this once its tails are gone (about -160 dB). */
    static constexpr float rest_peak = 1.0e-8f;

private:
    /** Runs or skips the master chain; true when "Main" is silent and the chain rests. */
    bool process_master (const chowdsp::BufferView<float>& main, ScratchArena scratch) noexcept;
    void process_output_chain (int bus, const chowdsp::BufferView<float>& channels, bool hasVoice, ScratchArena scratch) noexcept;
    void apply_master_level (const chowdsp::BufferView<float>& main, int numSamples, bool mainSilent, ScratchArena scratch) noexcept;

    MixerParams& params;
    chowdsp::SmoothedBufferValue<float> master_level_smoother;
    MasterChain master_chain;
    std::array<OutputBusChain, num_further_outputs> output_chains;
    OutputMeter meter;
    bool master_resting = false;
    /** Set while an output chain sits cleared because its bus got no voice. */
    std::array<bool, num_further_outputs> output_chain_resting {};
};
} // namespace vamba::dsp

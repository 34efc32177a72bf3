#pragma once

#include "dsp/effects/arenas.h"
#include "dsp/mix/output_stage.h"
#include "dsp/mix/send_effects_rack.h"
#include "dsp/mix/voice_ducking.h"
#include "dsp/mix/voice_send.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/mixer_params.h"
#include "dsp/voices/drum_voice.h"
#include "dsp/params/voice.h"
#include "framework/parameter_changes.h"
#include "framework/parameter_listeners.h"
#include "platform/signals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vamba::dsp
{
/** Fixed output trims that level the voices against each other before their faders, in
    `vamba::Voice` order (the fast decibel conversion of 0, -9, 0, +2, -5, -3, +4, 0, 0, -10, 0, 0,
    0, -5, 0, -3.5, +1 and -7 dB). */
inline constexpr std::array<float, num_voices> voice_tweak_gains {
    1.0f, 0.35504994f, 1.0f, 1.2568189f, 0.5608426f, 0.7083851f, 1.5886254f, 1.0f, 1.0f,
    0.3157244f, 1.0f, 1.0f, 1.0f, 0.5608426f, 1.0f, 0.6679845f, 1.119036f, 0.4477613f,
};

/** Constant-power pan gains for a pan of -1 (left) to 1 (right):
    q = (p + 1) / 2,  left = sqrt2 sqrt (1 - q),  right = sqrt2 sqrt (q): unity in the centre,
    sqrt2 and 0 hard left, so a centred voice keeps the level its fader gives it. */
std::pair<float, float> pan_gains (float pan) noexcept;

/** Scratch bytes for a block of up to `maxBlockSize` samples when the hungriest output chain
    needs `largestChainNeed`: five and four sample buffers (the send bus, the panned voice, its
    send's copy, level and product), room for the chains, and slack for the 16-byte alignment of
    every buffer, so an odd block size can never make a buffer miss on the audio thread. */
size_t mixer_scratch_bytes (int maxBlockSize, size_t largestChainNeed) noexcept;

/** Turns the eighteen rendered voices into the instrument's outputs. Each sounding voice is
    trimmed, gained (fader, ducking by the voices it listens to, mute and solo folded into one
    smoothed gain), panned at constant power, sent post-pan into the send effects and added to its
    output bus ("Main" when its bus does not exist). The output stage then finishes the block.

    Per block, on the audio thread: `begin_block`, then `mix_voice` right after each voice has
    rendered (in `vamba::Voice` order), then `end_block`. All block memory comes from the scratch
    arena that `prepare` sizes, and is given back by the end of the block. */
class Mixer
{
public:
    using Voices = std::array<DrumVoice*, num_voices>;

    /** Holds the master chain, the sixteen output chains and the reverb with its delay lines. */
    static constexpr size_t construction_arena_bytes = 4220000;
    static constexpr double gain_ramp_seconds = 0.02;
    static constexpr double pan_ramp_seconds = 0.05;

    /** Builds the output chains and send effects in the construction arena (std::bad_alloc when
        they do not fit) and binds every strip. `voices` are indexed by `vamba::Voice` and must
        outlive the mixer (a null position, a voice not built, is skipped); `listeners` delivers "duck_release" changes on the audio thread;
        `editorOpen` is raised while an editor shows the meter. Message thread. */
    Mixer (const juce::AudioProcessor& processor,
           MixerParams& params,
           const Voices& voices,
           chowdsp::ParameterListeners& listeners,
           const std::atomic<bool>& editorOpen);

    Mixer (const Mixer&) = delete;
    Mixer& operator= (const Mixer&) = delete;

    /** After the voices are prepared, audio stopped. */
    void prepare (double sampleRate, int maxBlockSize);

    void begin_block (int numSamples) noexcept;
    /** Mixes voice `voiceIndex`'s rendered block into `output`; `sounding` false (the voice stayed
        silent) adds nothing and settles its smoothers. */
    void mix_voice (int voiceIndex, bool sounding, juce::AudioBuffer<float>& output) noexcept;
    /** The send effects, the output chains, the master level, the meter and the guard. */
    void end_block (juce::AudioBuffer<float>& output, double tempoBpm) noexcept;

    /** The main output's level in dB for the editor's meter; any thread. */
    float get_output_level_db() const noexcept { return output_stage.get_output_level_db(); }

    size_t get_scratch_bytes() const noexcept { return scratch_arena.get_total_num_bytes(); }
    size_t get_construction_bytes_used() const noexcept { return construction_arena.get_bytes_used(); }
    /** Buffers the scratch arena could not give since preparation; 0 unless it is sized wrong. */
    int get_scratch_misses() const noexcept { return scratch_misses; }
    /** Blocks whose outputs the guard cleared since construction; an observation point for tests. */
    uint32_t get_output_guard_trips() const noexcept { return output_guard_trips.load (std::memory_order_relaxed); }

    OutputStage& get_output_stage() noexcept { return output_stage; }
    SendEffectsRack& get_send_rack() noexcept { return send_rack; }

private:
    struct PanStrip
    {
        chowdsp::SmoothedBufferValue<float> left, right;
        float left_gain = 1.0f, right_gain = 1.0f;
    };

    /** The target of voice `v`'s gain smoother for a fader at `faderDb`, from its ducking
        envelope as it stands: the mapping of its gain smoother. */
    float voice_gain (size_t v, float faderDb) noexcept;
    /** A silent voice: its smoothers settle at the knobs, unless nothing they read has moved
        since they last did. */
    void settle_silent_voice (size_t v) noexcept;
    /** Reads every strip's solo switch for the gain functions. */
    void sample_solos() noexcept;
    /** "duck_release" as every ducking envelope's release ramp. */
    void apply_duck_release() noexcept;

    MixerParams& params;
    ConstructionArena construction_arena { construction_arena_bytes };
    ConstructionArena scratch_arena;
    std::array<chowdsp::SmoothedBufferValue<float>, num_voices> gain_smoothers;
    std::array<PanStrip, num_voices> pan_strips;
    OutputStage output_stage;
    std::array<uint32_t, num_output_buses> output_voice_counts {};
    const juce::AudioProcessor& processor;
    OutputBusLayout bus_layout;
    bool any_solo = false;
    std::array<bool, num_voices> solo {};
    VoiceDucking ducking;
    /** A silent voice whose smoothers sit where its knobs and ducking envelope put them need not
        settle them again until a knob or the envelope moves. */
    struct SilentStrip
    {
        chowdsp::ParameterChangeWatch knob_changes;
        float envelope = 0.0f;
    };
    std::array<SilentStrip, num_voices> silent_strips {};
    const Voices& voices;
    SendEffectsRack send_rack;
    /** One per voice that exists. */
    std::array<std::optional<VoiceSend>, num_voices> voice_sends;
    const std::atomic<bool>& editor_open;
    int block_size = 0;
    int scratch_misses = 0;
    std::atomic<uint32_t> output_guard_trips { 0 };
    rocket::scoped_connection duck_release_connection;
};
} // namespace vamba::dsp

#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/voice_randomiser.h"
#include "dsp/params/voice.h"
#include "instrument/voice_parameters.h"
#include "platform/signals.h"

namespace chowdsp
{
class ChainedArenaAllocator;
template <typename MemoryResourceType>
class ArenaAllocator;
} // namespace chowdsp

namespace juce
{
class AudioProcessor;
}

namespace vamba::dsp
{
class DrumVoice;
class DrumVoices;
class Mixer;
} // namespace vamba::dsp

namespace vamba::presets
{
class VoicePresets;
}

namespace vamba::state
{
class State;
struct Random_Param;
} // namespace vamba::state

namespace vamba
{
class Trigger_Counters;
class Message_Thread_Wake;

/** What the editor may ask of the audio side, and all it may ask: the editor never holds a voice.
    Pad presses go through lock-free request slots that the audio block empties at its start; the
    rest reads the published atomics (meters, step masks, tempo) or hands out the parameter sets the
    plug-in state owns. Owned by the processor and built after everything it reaches.
    Message thread, except where a function says otherwise. */
class Editor_Link
{
public:
    /** A voice's meter source: its last block's peak after its chain, and whether it still sounds
        from a hit. */
    struct Voice_Meter
    {
        float peak = 0.0f;
        bool active = false;
    };

    Editor_Link (const juce::AudioProcessor& processor,
                 dsp::DrumVoices& voices,
                 dsp::Mixer& mixer,
                 Trigger_Counters& trigger_counters,
                 Message_Thread_Wake& display_wake,
                 presets::VoicePresets& voice_presets,
                 state::State& state,
                 const std::atomic<double>& host_tempo);

    Editor_Link (const Editor_Link&) = delete;
    Editor_Link& operator= (const Editor_Link&) = delete;

    /** Asks for a hit of `voice` at `velocity` in the next audio block; two presses before one block
        make one hit. Any thread; never waits. */
    void press_pad (Voice voice, int velocity) noexcept;
    /** The velocity of the press waiting for the next block, or -1. Any thread. */
    int pending_press (Voice voice) const noexcept;
    /** Takes the waiting press of `voice` (its velocity, or -1), leaving none. Any thread. */
    int take_press (Voice voice) noexcept;
    /** The audio block's side, at its start: hands every waiting press to its voice's trigger. */
    void hand_presses_to_voices() noexcept;

    /** The parameter sets of `voice`. */
    Voice_Parameters voice_parameters (Voice voice) const;
    /** Any thread. */
    Voice_Meter voice_meter (Voice voice) const noexcept;
    /** Bit v: voice v sounded in the last block from a hit at sixteenth `step` (0 to 15). Any thread. */
    uint32_t step_mask (int step) const noexcept;
    /** The instrument's output level as the editor's meter shows it. Any thread. */
    float output_level_db() const noexcept;
    /** The tempo the last block with a play head saw (120 until then). Any thread. */
    double host_tempo() const noexcept;

    /** Hits per voice since the processor was built, in voice order; they only ever grow. */
    const std::array<uint64_t, num_voices>& trigger_counts() const noexcept;
    /** Emitted after every poll of the hit counters, whether or not a count changed. */
    rocket::signal<void()>& counts_updated() noexcept;
    /** From a listener of `counts_updated`: something still moves, so poll again at the next
        period even if no voice is hit (the polls otherwise rest while nothing happens). */
    void keep_counting() noexcept;

    /** Lets a view that polls the published values rest: the view stops its timer, arms the wake
        and looks once more; the end of an audio block with something to show (a hit, a sounding
        voice, an output above -60 dB) then emits the wake's `woken` on the message thread. Its
        `can_wake` is false without a message loop, and views then keep polling. */
    Message_Thread_Wake& display_wake() noexcept { return wake; }
    /** Whether anything published asks to be shown: a sounding voice, a raised hit flag or an
        output above -60 dB. What the views check after arming the wake. Any thread. */
    bool anything_to_show() const noexcept;

    /** Load and save the sound of one voice. */
    presets::VoicePresets& voice_presets() noexcept { return presets; }

    /** Ends every voice's solo at once. */
    void exit_solo();
    /** Randomises the parameters of `set` of `voice` (with `calibration` also its calibration groups). */
    void randomise_voice (Voice voice, state::Voice_Random_Set set, bool calibration);
    /** Room for every entry `collect_randomise_all` can hand over. */
    std::size_t randomise_all_capacity() const;
    /** Collects what randomise-all changes, from `count` on; false when something did not fit. */
    bool collect_randomise_all (std::span<state::Random_Param> list, std::size_t& count, bool calibration);

    /** A private copy of `voice` on the live voice's parameters, built in `voice_arena` with its
        chain in `construction_arena` (a `dsp::ConstructionArena`), without a humaniser; null when
        the voice offers none. The caller destroys it in place (see `instrument/voice_copy.h`). */
    dsp::DrumVoice* copy_voice (Voice voice,
                                chowdsp::ChainedArenaAllocator& voice_arena,
                                chowdsp::ArenaAllocator<std::vector<std::byte>>& construction_arena) const;

private:
    const juce::AudioProcessor& processor;
    dsp::DrumVoices& voices;
    dsp::Mixer& mixer;
    Trigger_Counters& counters;
    Message_Thread_Wake& wake;
    presets::VoicePresets& presets;
    state::State& state;
    const std::atomic<double>& tempo;

    /** One waiting pad press per voice: its velocity, or -1. Written by the editor, emptied by the
        audio block, so a press never touches the voice while it renders. */
    std::array<std::atomic<int>, num_voices> press_requests;
};
} // namespace vamba

/*
 * Connects the editor to the audio side. Pad presses go into one atomic slot per voice, where -1
 * means none waits; any thread may fill a slot, and the audio block empties them all at its start
 * into the voices' triggers. Meters, step masks, output level and tempo are read from published
 * atomics with acquire loads. Solo, randomisation and voice copies are passed on to state or voice
 * helpers. Voice lookups check the index against num_voices and skip a null voice.
 */
#include "instrument/editor_link.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/exit_solo.h"
#include "core/randomise_all.h"
#include "core/state.h"
#include "dsp/mix/mixer.h"
#include "dsp/voices/drum_voices.h"
#include "dsp/voices/trigger_counters.h"

namespace vamba
{
Editor_Link::Editor_Link (const juce::AudioProcessor& processor_in,
                          dsp::DrumVoices& voices_in,
                          dsp::Mixer& mixer_in,
                          Trigger_Counters& trigger_counters,
                          Message_Thread_Wake& display_wake_in,
                          presets::VoicePresets& voice_presets_in,
                          state::State& state_in,
                          const std::atomic<double>& host_tempo_in)
    : processor (processor_in),
      voices (voices_in),
      mixer (mixer_in),
      counters (trigger_counters),
      wake (display_wake_in),
      presets (voice_presets_in),
      state (state_in),
      tempo (host_tempo_in)
{
    // Every slot starts at -1, so no press waits before the first press_pad; a velocity of 0 is
    // still a press and is handed on.
    for (auto& request : press_requests)
        request.store (-1, std::memory_order_relaxed);
}

void Editor_Link::press_pad (Voice voice, int velocity) noexcept
{
    // A later press overwrites one still waiting. For example, presses at 90 then 110 before one
    // block leave 110, so one hit at 110 follows.
    if (const auto v = voice_index (voice); v < num_voices)
        press_requests[v].store (velocity, std::memory_order_release);
}

int Editor_Link::pending_press (Voice voice) const noexcept
{
    const auto v = voice_index (voice);
    return v < num_voices ? press_requests[v].load (std::memory_order_acquire) : -1;
}

int Editor_Link::take_press (Voice voice) noexcept
{
    const auto v = voice_index (voice);
    // The exchange reads and empties the slot in one step, so a press stored between a separate
    // load and reset can be neither lost nor handed on twice.
    return v < num_voices ? press_requests[v].exchange (-1, std::memory_order_acq_rel) : -1;
}

void Editor_Link::hand_presses_to_voices() noexcept
{
    // The trigger keeps one velocity, so a press that meets one still waiting (a voice holding
    // presses through its warm-up) still makes one hit.
    for (size_t v = 0; v < num_voices; ++v)
        if (const auto velocity = take_press (static_cast<Voice> (v)); velocity >= 0)
            if (auto* voice = voices.voices[v])
                voice->trigger->pendingVelocity.store (velocity, std::memory_order_release);
}

Voice_Parameters Editor_Link::voice_parameters (Voice voice) const
{
    Voice_Parameters parameters;
    const auto v = voice_index (voice);
    const auto* drum_voice = v < num_voices ? voices.voices[v] : nullptr;
    // An out-of-range index or an empty voice slot returns the default-constructed set.
    if (drum_voice == nullptr)
        return parameters;

    parameters.name = drum_voice->getName();
    parameters.synthesis = drum_voice->getVoiceParameters();
    parameters.mixer = drum_voice->mixerParams;
    parameters.calibration = drum_voice->getVoiceTweakParameters();
    // The effects fields are filled only for a voice with an effects chain; otherwise
    // has_effects_chain keeps its default.
    if (const auto* chain = drum_voice->effectsChain.get())
    {
        parameters.has_effects_chain = true;
        parameters.effects = chain->getParams();
        parameters.effects_calibration = chain->getTweakParams();
    }
    return parameters;
}

Editor_Link::Voice_Meter Editor_Link::voice_meter (Voice voice) const noexcept
{
    const auto v = voice_index (voice);
    const auto* drum_voice = v < num_voices ? voices.voices[v] : nullptr;
    if (drum_voice == nullptr)
        return {};
    // Any nonzero isActive counts as active. For example, a peak of 0.5 with isActive 1 gives {
    // 0.5, true }.
    return { drum_voice->blockPeak.load (std::memory_order_acquire), drum_voice->isActive.load (std::memory_order_acquire) != 0 };
}

uint32_t Editor_Link::step_mask (int step) const noexcept
{
    // A negative step, or one at or past the count of published masks, answers an empty mask
    // instead of reading out of range.
    if (step < 0 || step >= (int) voices.stepMasks.size())
        return 0;
    return voices.stepMasks[(size_t) step].load (std::memory_order_acquire);
}

bool Editor_Link::anything_to_show() const noexcept
{
    // The first voice still sounding, or with its hit flag raised, ends the search early; the
    // output level is checked only when no voice qualifies.
    for (const auto* voice : voices.voices)
        if (voice != nullptr && (voice->isActive.load (std::memory_order_acquire) != 0 || voice->triggered.load (std::memory_order_acquire)))
            return true;
    // The visualiser's rings start above -60 dB: below it the published level shows nothing.
    return mixer.get_output_level_db() > -60.0f;
}

float Editor_Link::output_level_db() const noexcept
{
    return mixer.get_output_level_db();
}

double Editor_Link::host_tempo() const noexcept
{
    return tempo.load (std::memory_order_acquire);
}

const std::array<uint64_t, num_voices>& Editor_Link::trigger_counts() const noexcept
{
    return counters.trigger_counts;
}

void Editor_Link::keep_counting() noexcept
{
    counters.keep_polling();
}

rocket::signal<void()>& Editor_Link::counts_updated() noexcept
{
    return counters.counts_updated;
}

void Editor_Link::exit_solo()
{
    state::exit_solo (voices);
}

void Editor_Link::randomise_voice (Voice voice, state::Voice_Random_Set set, bool calibration)
{
    const auto v = voice_index (voice);
    // An out-of-range voice falls back to voice 0; if that slot is empty, nothing is randomised.
    if (const auto* drum_voice = voices.voices[v < num_voices ? v : 0])
        state::randomise_voice (state, *drum_voice, set, calibration);
}

std::size_t Editor_Link::randomise_all_capacity() const
{
    // The capacity is derived from the processor's parameter count together with the voices.
    return state::randomise_all_capacity ((std::size_t) processor.getParameters().size(), voices);
}

bool Editor_Link::collect_randomise_all (std::span<state::Random_Param> list, std::size_t& count, bool calibration)
{
    return state::collect_randomise_all (list, count, voices, state, calibration);
}

dsp::DrumVoice* Editor_Link::copy_voice (Voice voice, chowdsp::ChainedArenaAllocator& voice_arena, dsp::ConstructionArena& construction_arena) const
{
    const auto v = voice_index (voice);
    const auto* drum_voice = v < num_voices ? voices.voices[v] : nullptr;
    // The voice builds the copy itself through getWaveformVoice in the caller's arenas; a missing
    // voice gives null.
    return drum_voice != nullptr ? drum_voice->getWaveformVoice (voice_arena, &construction_arena) : nullptr;
}
} // namespace vamba

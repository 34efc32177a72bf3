#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/effects/arena_placement.h"
#include "dsp/effects/voice_effect.h"
#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/kit/maths/broken_signal.h"
#include "dsp/params/voice_mixer_params.h"
#include "dsp/voices/base_trigger.h"
#include "dsp/voices/drum_humanizer.h"
#include "dsp/voices/velocity_params.h"
#include "dsp/params/voice.h"
#include "framework/array.h"
#include "framework/memory/arena_allocator.h"
#include "framework/memory/chained_arena_allocator.h"
#include "framework/memory/destructible_pointer.h"
#include "framework/memory/local_pointer.h"
#include "framework/parameter_changes.h"
#include "framework/tweak_params.h"

namespace chowdsp
{
class FloatParameter;
class ParamHolder;
} // namespace chowdsp

namespace vamba::dsp
{
/** What every drum voice has in common, and the block of every voice: the trigger turns hits
    into pulses, the derived model turns the pulses into sound, the voice's effect chain shapes
    it, and the voice decides when it sounds (a 0.25 s hold from when it starts, then until its
    output falls below -98.5 dB), publishes its triggered and activity flags and block peak for
    the editor, the counters and the mixer, and silences and re-primes itself when its output
    breaks (not finite, or a magnitude of 100).

    A model derives from this class, builds its chain in the construction arena and hands it to
    the protected constructor, and overrides the virtual operations it needs. A silent voice
    costs its trigger and its silent upkeep only: no model, no chain, no peak scan.

    The silent upkeep only follows the knobs, so it runs only while something may still move:
    in every silent block for a hold's length after the voice falls silent, after preparation or
    a reset, and after any parameter or the pitch snap changes; then it waits for the next change.
    Whatever a model's or an effect's upkeep glides or fades must settle within that hold.

    Threads: construction, preparation, destruction and the queries run on the message thread
    while no block runs; `processVoice` and `reset` on the thread that renders the voice (the
    audio thread, or the one that renders a private copy). The atomics are what other threads read. */
class DrumVoice
{
public:
    using ScratchArena = vamba::dsp::ScratchArena;
    using ConstructionArena = vamba::dsp::ConstructionArena;
    /** Up to five parameters the humaniser offsets per hit; null where fewer. */
    using VoiceParameters = std::array<chowdsp::FloatParameter*, 5>;
    /** The calibration groups a voice shows, in page order. */
    using TweakGroups = vamba::Array<vamba::TweakParams, 6>;
    using Trigger = chowdsp::LocalPointer<BaseTrigger, 144, 16>;

    /** A hit keeps the voice rendering at least this long from when it starts to sound. */
    static constexpr double holdSeconds = 0.25;
    /** After the hold, a block peak below this (100 float epsilons, about -98.5 dB) ends the sound. */
    static constexpr float silenceThreshold = 1.1920929e-05f;
    /** After the hold, a block peak below this (about -55 dB) clears the activity flag and the hit step. */
    static constexpr float activityThreshold = 0.0017821742f;
    /** Output at or above this magnitude counts as broken. */
    static constexpr float guardLimit = broken_magnitude;
    /** The tallest pulse sample one hit can make: the velocity curve's top (1) times the
        humaniser's largest accent (1 + 0.5 x 1.2); overlapping hits are held to it. */
    static constexpr float maxPulseHeight = 1.6f;
    /** Alignment of the block buffer and of a voice copy's storage. */
    static constexpr size_t bufferAlignment = 16;

    /** Destroys the chain in place (its memory stays with the construction arena), then the trigger. */
    virtual ~DrumVoice() = default;

    DrumVoice (const DrumVoice&) = delete;
    DrumVoice& operator= (const DrumVoice&) = delete;

    // ---- what a model supplies ---------------------------------------------------------------

    virtual std::string_view getName() const { return "BLANK"; }

    /** Clears the model's sounding state (filter memories, envelopes); called once each time the voice goes quiet. */
    virtual void clearState() {}

    /** The parameters the humaniser offsets per hit; models return `getVoiceParams (theirSet)`. */
    virtual VoiceParameters getVoiceParameters() const { return {}; }

    virtual TweakGroups getVoiceTweakParameters() const { return {}; }

    /** A new voice of the same class on the same parameter set, built in `voiceArena` (16-byte
        aligned) with its chain in `constructionArena`, and without a humaniser; null when the
        model offers none. The caller destroys it in place. */
    virtual DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
    {
        juce::ignoreUnused (voiceArena, constructionArena);
        return nullptr;
    }

    /** Prepares the model; returns the scratch bytes one block of it takes. */
    virtual size_t prepare (double sampleRate, int maxBlockSize)
    {
        juce::ignoreUnused (sampleRate, maxBlockSize);
        return 0;
    }

    /** Returns the model to its initial state. */
    virtual void resetVoice() {}

    /** Renders the model in place: `block` holds the pulses on entry and the dry voice on return. */
    virtual void processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch) { juce::ignoreUnused (block, scratch); }

    /** Upkeep while silent (smoothers, pulse widths), for `numSamples` samples, without rendering;
        skipped once nothing it reads has moved for a hold's length (see the class comment). */
    virtual void updateParametersInactive (int numSamples, ScratchArena scratch) { juce::ignoreUnused (numSamples, scratch); }

    /** Runs the trigger on the cleared `block`; on a written pulse the voice starts (or keeps)
        sounding, remembers `step` and raises its activity and triggered flags. An override
        calls this one. */
    virtual bool processTrigger (const chowdsp::BufferView<float>& block, int step, juce::MidiBuffer& midi);

    // ---- what every voice does ---------------------------------------------------------------

    /** Prepares trigger, model and chain, resets the tracking, renders one silent warm-up block
        and returns the scratch bytes `processVoice` needs: max(model, chain) + the block buffer. */
    size_t prepareToPlay (double sampleRate, int maxBlockSize);

    /** Renders one block of `numSamples` (at most the prepared size) into `blockView` from
        `scratch`, which it clears first. `runEffects` false renders dry. Returns whether the
        voice rendered, and its hit step (-1 when none). */
    std::pair<bool, int> processVoice (juce::MidiBuffer& midi, int numSamples, int step, ScratchArena scratch, bool runEffects);

    /** `processVoice` in two halves, so that the saturation models of several voices can run side
        by side between them: the first renders up to the chain's middle and returns true with the
        model waiting in `pending` (false when there is none: the second half then only finishes
        the bookkeeping); the caller runs it (and its settling); `finishVoice`, with the same
        scratch arena, which must stay untouched in between, does the rest and returns what
        `processVoice` returns. */
    bool beginVoice (juce::MidiBuffer& midi, int numSamples, int step, ScratchArena scratch, bool runEffects, hysteresis::Lane& pending);
    std::pair<bool, int> finishVoice (ScratchArena scratch);

    /** Returns the voice to silence and renders a hold-long pre-roll through model and chain so
        smoothers and tails settle; the pre-roll's output is discarded. A pending pad press stays
        pending. */
    void reset (ScratchArena scratch);

    /** Sets each humanised parameter's offset to (2u - 1) x amount, one humaniser number per
        parameter in order. A voice without a humaniser (a preview copy) writes nothing: its
        parameters are shared with the live voice. */
    void updateVoiceModulation (float amount);

    /** The first five float parameters registered directly in `params`, skipping the chain's
        first four main parameters and the strip's reverb send level. */
    VoiceParameters getVoiceParams (chowdsp::ParamHolder& params) const;

    // ---- state, in the order every voice lays it out -----------------------------------------

    /** Written by the processor before every block. */
    Velocity_Params velocityParams {};
    Voice voiceIndex = Voice::Kick_A;
    /** Snap the model's tuning to equal-tempered semitones; written by the processor per block. */
    bool pitchSnap = false;
    /** Raised in a block that got pulse samples; the trigger counters take it. */
    std::atomic<bool> triggered { false };
    /** In the voice's own storage, so placing it never touches the heap; a model may replace it. */
    Trigger trigger;
    /** The voice's effect chain, living in the construction arena; may be null. */
    chowdsp::DestructiblePointer<VoiceEffect> effectsChain;
    /** This voice; the mixer's ducking compares it with the other voices to skip the voice as
        its own ducking source. */
    DrumVoice* duckSelf = nullptr;
    /** The Duck group of the voice's strip (duck amount and the eighteen ducking switches); read
        by the mixer's ducking. */
    VoiceDuckerParams* duckParams = nullptr;
    /** Ducking level, smoothed by the mixer; the voice only resets it when prepared. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> duckLevel;
    double sampleRate = 0.0;
    /** The current block: one channel in the scratch arena. */
    chowdsp::BufferView<float> blockView {};
    VoiceMixerParams* mixerParams = nullptr;
    /** The processor's humaniser; null in private copies, which are then not humanised. */
    DrumHumanizer* humanizer = nullptr;
    /** Samples rendered since the voice last started to sound. */
    int holdCounter = 0;
    int holdSamples = 0;
    bool sounding = false;
    /** Largest magnitude of the last rendered block, after the chain; 0 while silent. */
    std::atomic<float> blockPeak { 0.0f };
    int maxBlockSize = 0;
    /** Sixteenth-note step of the last hit, or -1. */
    int triggerStep = -1;
    /** 1 from a hit until the voice has gone quiet. */
    std::atomic<int32_t> isActive { 0 };
    /** Blocks the guard has silenced since construction, and those among them that held a sample
        that was not finite; observation points for tests. */
    std::atomic<uint32_t> guardTrips { 0 }, nonFiniteGuardTrips { 0 };

protected:
    /** The common part: the chain (already built in the construction arena, or null) and the
        voice's mixer strip; a `BaseTrigger` with its initial values. */
    DrumVoice (VoiceMixerParams& mixerStrip, VoiceEffect* chain);

    /** Builds a chain of type Chain (16-byte aligned) in `arena`: `Chain (arena, paramSets...)`,
        where a voice hands its whole effects set and the chain takes one member per effect.
        Null without an arena. */
    template <typename Chain, typename... ParamSets>
    static VoiceEffect* placeEffectsChain (ConstructionArena* arena, ParamSets&&... paramSets)
    {
        if (arena == nullptr)
            return nullptr;
        return constructInArena<Chain> (*arena, bufferAlignment, *arena, std::forward<ParamSets> (paramSets)...);
    }

    /** Builds a copy for `getWaveformVoice`: a `VoiceType (args...)` in `voiceArena`. */
    template <typename VoiceType, typename... Args>
    static DrumVoice* placeWaveformCopy (chowdsp::ChainedArenaAllocator& voiceArena, Args&&... args)
    {
        void* memory = voiceArena.allocate_bytes (sizeof (VoiceType), std::max (bufferAlignment, alignof (VoiceType)));
        return new (memory) VoiceType (std::forward<Args> (args)...);
    }

private:
    /** Takes a zeroed buffer of `numSamples` from the cleared scratch arena into `blockView`. */
    bool takeBlockBuffer (ScratchArena& scratch, int numSamples) noexcept;

    /** Renders one block of silence input with pad presses held back, so a press that arrives
        meanwhile waits for the next real block. */
    void renderWithoutPadPresses (int numSamples, ScratchArena scratch);

    /** Whether this silent block runs the silent upkeep (see the class comment). */
    bool takeSilentUpkeep (int numSamples) noexcept;

    /** How the first half of a block left it for the second: no buffer, silent, or rendered
        (with the chain's middle pending or not); the block's length; the fill level before the chain. */
    enum class BlockStage
    {
        noBuffer,
        silent,
        rendered,
    };
    BlockStage blockStage = BlockStage::noBuffer;
    bool chainPending = false;
    int blockSamples = 0;
    size_t chainMark = 0;

    /** Set while the pre-roll runs: the guard then only silences, so reset never re-enters itself. */
    bool preRolling = false;

    /** The silent upkeep's bookkeeping: the parameters and pitch snap it last followed (forgotten
        after sound, preparation, reset and new humaniser offsets, which makes it due); the samples
        left before it may rest. */
    chowdsp::ParameterChangeWatch upkeepChanges;
    bool upkeepPitchSnap = false;
    int upkeepSamplesLeft = 0;
};
} // namespace vamba::dsp

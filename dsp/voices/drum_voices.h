#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "dsp/effects/cymbal_effects_chain.h"
#include "dsp/effects/hat_effects_chain.h"
#include "dsp/effects/kick_effects_chain.h"
#include "dsp/effects/snare_clap_effects_chain.h"
#include "dsp/effects/tonal_effects_chain.h"
#include "dsp/params/drum_voices_params.h"
#include "dsp/voices/block.h"
#include "dsp/voices/clap.h"
#include "dsp/voices/conga_voice.h"
#include "dsp/voices/cowbell.h"
#include "dsp/voices/crash.h"
#include "dsp/voices/drum_humanizer.h"
#include "dsp/voices/drum_voice.h"
#include "dsp/voices/hat_a.h"
#include "dsp/voices/hat_b.h"
#include "dsp/voices/kick_a.h"
#include "dsp/voices/kick_b.h"
#include "dsp/voices/ride.h"
#include "dsp/voices/rim.h"
#include "dsp/voices/snare_a.h"
#include "dsp/voices/snare_b.h"
#include "dsp/voices/tom_voice.h"
#include "dsp/voices/tonal_voice.h"
#include "dsp/params/voice.h"

namespace vamba::dsp
{
/** The most bytes a chain of this type can take from a construction arena: the chain object at
    its alignment, then each effect at 32 bytes or its own alignment, each with its worst padding. */
template <typename Chain>
struct ChainArenaBytes;

template <typename... Effects>
struct ChainArenaBytes<FixedVoiceEffectsChain<Effects...>>
{
    using Chain = FixedVoiceEffectsChain<Effects...>;

    static constexpr size_t padded (size_t size, size_t alignment) noexcept { return size + alignment - 1; }

    static constexpr size_t value = padded (sizeof (Chain), std::max (Chain::chainAlignment, alignof (Chain)))
                                    + (padded (sizeof (Effects), std::max (Chain::effectAlignment, alignof (Effects))) + ...);
};

template <typename Chain>
inline constexpr size_t chainArenaBytes = ChainArenaBytes<Chain>::value;

/** A voice whose effect chain does not fit the construction arena. Thrown while the set is built,
    on the message thread, so that the processor refuses to start instead of building into memory
    it does not have. */
class VoiceArenaTooSmall : public std::bad_alloc
{
public:
    explicit VoiceArenaTooSmall (std::string text) : message (std::move (text)) {}
    const char* what() const noexcept override { return message.c_str(); }

private:
    std::string message;
};

/** The processor's eighteen drum voices, held by value, with the construction arena their effect
    chains live in, the scratch memory they render with, and the visualiser's sixteen step masks.

    Everywhere else a voice is reached through `voices`, indexed by `vamba::Voice`; the members
    below keep the construction order, which is not that order (the clap is built fifth but is
    voice 9), and fixes where each chain lies in the arena.

    Built, prepared and destroyed on the message thread; the voices and their pointers never
    change in between, so any thread may read `voices`. Neither copied nor moved. */
class DrumVoices
{
public:
    /** The arena's nominal size; this build keeps it at least large enough for every chain. */
    static constexpr size_t nominalConstructionArenaBytes = 108000;

    /** Upper bound of what the eighteen chains take, from their types, in construction order. */
    static constexpr size_t chainsArenaBytes = 2 * chainArenaBytes<KickEffectsChain> // kick a, kick b
                                               + 3 * chainArenaBytes<SnareClapEffectsChain> // snare a, snare b, clap
                                               + 3 * chainArenaBytes<HatEffectsChain> // hat a, hat b, hat op
                                               + 2 * chainArenaBytes<CymbalEffectsChain> // ride, crash
                                               + 2 * chainArenaBytes<TonalEffectsChain> // tom low, tom high
                                               + 2 * chainArenaBytes<TonalEffectsChain> // conga low, conga high
                                               + 2 * chainArenaBytes<SnareClapEffectsChain> // rim, block
                                               + chainArenaBytes<CymbalEffectsChain> // cowbell
                                               + chainArenaBytes<TonalEffectsChain>; // tonal

    static constexpr size_t constructionArenaBytes = std::max (nominalConstructionArenaBytes, chainsArenaBytes);

    /** Scratch bytes above the largest need any voice reports. */
    static constexpr size_t scratchSlack = 64;

    /** Builds the voices on their parameter sets and hands each the humaniser, its index and MIDI
        triggering, then logs the arena's use. Throws VoiceArenaTooSmall (after logging the sizes)
        when a chain does not fit in an arena of `arenaBytes`. */
    DrumVoices (DrumVoicesParams& params, DrumHumanizer& humanizer, size_t arenaBytes = constructionArenaBytes);

    DrumVoices (const DrumVoices&) = delete;
    DrumVoices& operator= (const DrumVoices&) = delete;

    /** Empties the scratch arena and sizes it to `largestNeed` plus the slack. Not for the audio thread. */
    void sizeScratch (size_t largestNeed);

    /** Gives every voice a slice of its own: `needs[v]` plus the slack each, on 32-byte
        boundaries, so that all voices can hold their block buffers at once (the first halves of
        every voice's block run before any second half). Empties every slice. Not for the audio thread. */
    void sizeScratch (const std::array<size_t, num_voices>& needs);

    /** Voice v's slice, with its own fill level; the whole arena while no slices are cut. */
    DrumVoice::ScratchArena voiceScratch (size_t v) noexcept;

    /** Bit v of mask s: voice v sounded in the last block from a hit at step s. Written once per
        block by the audio thread (release), read by the visualiser (acquire). */
    std::array<std::atomic<uint32_t>, 16> stepMasks {};

    /** Where the voices place their effect chains; never grows. */
    DrumVoice::ConstructionArena constructionArena;
    /** The voices' scratch memory, sized by the preparation: one slice per voice. */
    DrumVoice::ConstructionArena scratchArena;

private:
    /** Where each voice's slice starts and how long it is, and each slice's fill level. */
    struct Slice
    {
        size_t offset = 0, size = 0, used = 0;
    };
    std::array<Slice, num_voices> slices {};
    bool sliced = false;

    template <typename VoiceType, typename Params>
    VoiceType place (Params& voiceParams, std::string_view name);

public:
    KickVoiceA kickA;
    KickVoiceB kickB;
    SnareVoiceA snareA;
    SnareVoiceB snareB;
    ClapVoice clap;
    HatVoiceA<HatMode::Closed> hatA;
    HatVoiceB<HatMode::Closed> hatB;
    HatVoiceB<HatMode::Open> hatOpen;
    RideVoice ride;
    CrashVoice crash;
    TomVoice<TomsMode::Low> tomLow;
    TomVoice<TomsMode::High> tomHigh;
    CongaVoice<CongaMode::Low> congaLow;
    CongaVoice<CongaMode::High> congaHigh;
    RimVoice rim;
    BlockVoice block;
    CowbellVoice cowbell;
    TonalVoice tonal;

    /** The voices in `vamba::Voice` order; position v holds the voice whose index is v. */
    std::array<DrumVoice*, num_voices> voices {};
};
} // namespace vamba::dsp

#pragma once

#include "dsp/effects/arenas.h"
#include "dsp/effects/send_effect.h"
#include "dsp/params/send_params.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace vamba::dsp
{
/** The effects every voice send feeds: the reverb. The rack places them in its owner's
    construction arena and, at the start of each block, gives each a fresh, cleared stereo send bus
    from the owner's scratch arena. The owner prepares, resets and runs them through `send_effects`. */
class SendEffectsRack
{
public:
    static constexpr int numSendEffects = 1;
    static constexpr int numBusChannels = 2;

    using ConstructionArena = vamba::dsp::ConstructionArena;
    using ScratchArena = vamba::dsp::ScratchArena;

    SendEffectsRack (SendEffectsParams& sendParams, ConstructionArena& arena);
    /** Runs the effects' destructors; their memory belongs to the arena. */
    ~SendEffectsRack();

    SendEffectsRack (const SendEffectsRack&) = delete;
    SendEffectsRack& operator= (const SendEffectsRack&) = delete;

    /** Clears every effect's `has_input` and points its send bus at two cleared channels of
        `numSamples` taken from `scratch`, which stay taken until the owner empties the arena.
        Audio thread, once at the start of every block. */
    void prepareForNewBlock (ScratchArena scratch, int numSamples) noexcept;

    /** Scratch bytes the send buses take for blocks of up to `maxBlockSize` samples. */
    static size_t scratch_bytes (int maxBlockSize) noexcept;

    std::array<SendEffect*, numSendEffects> send_effects {};
};
} // namespace vamba::dsp

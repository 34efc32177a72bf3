#pragma once

#include "dsp/effects/arenas.h"
#include "dsp/kit/buffers/buffer_view.h"
#include "framework/array.h"
#include "framework/tweak_params.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace chowdsp
{
class FloatParameter;
}

namespace vamba::dsp
{
namespace hysteresis
{
    struct Lane;
}

/** A sound processor that works in place on a block: every voice and master effect, and the
    fixed chains built from them.

    Per-block temporary memory never comes from the heap: `prepareToPlay` tells the owner how many
    scratch bytes one `processBlock` call takes for blocks of up to `maxBlockSize` samples, and
    the owner hands in a scratch arena at least that large. */
class VoiceEffect
{
public:
    /** Main knobs an effect offers to the effects page and the randomiser. */
    using MainParams = Array<chowdsp::FloatParameter*, 5>;
    /** Calibration groups an effect offers to the calibration pages. */
    using TweakGroups = Array<TweakParams, 6>;
    using ScratchArena = vamba::dsp::ScratchArena;

    VoiceEffect() = default;
    virtual ~VoiceEffect() = default;

    VoiceEffect (const VoiceEffect&) = delete;
    VoiceEffect& operator= (const VoiceEffect&) = delete;

    virtual std::string_view getName() const = 0;

    /** Returns the scratch bytes one `processBlock` call needs for blocks of at most `maxBlockSize`. */
    virtual size_t prepareToPlay (double sampleRate, int maxBlockSize) = 0;

    virtual void reset() = 0;

    /** Processes `block` in place; temporary buffers come from `scratch` (16-byte aligned). */
    virtual void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) = 0;

    /** A block in two halves around a middle that may run beside other voices' (the saturation's
        hysteresis model): an effect with such a middle does all before it, hands it out in
        `pending` and returns true, and `processBlockBack` finishes the block once it has run. What
        the first half takes from `scratch` stays taken until the second half returns. Any other
        effect, or a block whose middle does not run, is processed whole here: false. */
    virtual bool processBlockFront (const chowdsp::BufferView<float>& block, ScratchArena scratch, hysteresis::Lane& pending)
    {
        static_cast<void> (pending);
        processBlock (block, scratch);
        return false;
    }

    /** The rest of a block whose `processBlockFront` returned true, with the same scratch arena. */
    virtual void processBlockBack (const chowdsp::BufferView<float>& block, ScratchArena scratch)
    {
        static_cast<void> (block);
        static_cast<void> (scratch);
    }

    /** Upkeep in blocks where the owner is silent, so smoothers sit at their targets by the next hit. */
    virtual void updateParametersInactive() {}

    virtual MainParams getParams() const { return {}; }
    virtual TweakGroups getTweakParams() const { return {}; }
};
} // namespace vamba::dsp

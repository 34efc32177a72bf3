#pragma once

#include <cstddef>
#include <span>

#include "dsp/effects/arenas.h"
#include "dsp/kit/buffers/buffer_view.h"

namespace vamba::dsp
{
/** A linear fade-in after every hit: block by block a gain curve that climbs by 1 / L per sample
    from 0 to 1 over L samples once a hit arrives, then holds 1. The owner multiplies its voice by
    the curve to soften or slow each attack.

    The fade starts at the first sample of the block that holds the hit, wherever the hit lies in
    it, and runs on across block ends; a new hit during a fade starts it again from 0.

    The owner chooses L from its own parameter (`setFadeLength`, which ends any fade running when
    L changes, so a new length never starts a fade by itself) and may call `processBlock` while it
    is silent so a fade in progress runs out. */
class AttackFader
{
public:
    /** Keeps the owner's rate for its milliseconds-to-samples conversion. */
    void prepare (float newSampleRate) noexcept { sampleRate = newSampleRate; }

    /** No fade running; the gain stands at 1. */
    void setFinished() noexcept
    {
        remaining = 0;
        value = 1.0f;
    }

    /** Takes a new fade length in samples; a changed length ends any fade running. */
    void setFadeLength (int newLength) noexcept
    {
        if (newLength == fadeLength)
            return;
        fadeLength = newLength;
        setFinished();
    }

    /** One block of gains in a buffer of n floats (rounded up to a multiple of 4, 16-byte aligned)
        from `scratch`; the caller returns it to the arena. A hit position of 0 or more restarts the
        fade at the block's first sample. Empty when the arena cannot hold the buffer. */
    chowdsp::BufferView<float> processBlock (int hitPosition, int numSamples, ScratchArena& scratch) noexcept;

    /** What `processBlock` does to the fader for a block without a hit, without making the gains:
        for an owner that is silent and lets a running fade run out. */
    void runOut (int numSamples) noexcept;

    int getFadeLength() const noexcept { return fadeLength; }
    int getRemaining() const noexcept { return remaining; }
    float getValue() const noexcept { return value; }
    float getSampleRate() const noexcept { return sampleRate; }

private:
    int fadeLength = 0;
    int remaining = 0;
    float value = 0.0f;
    float sampleRate = 48000.0f;
};
} // namespace vamba::dsp

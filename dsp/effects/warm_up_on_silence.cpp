/*
 * Settles an effect's internal state by feeding it repeated zero blocks, reusing one buffer and
 * one arena.
 */
#include "dsp/effects/warm_up_on_silence.h"

#include <algorithm>
#include <vector>

namespace vamba::dsp
{
void warm_up_on_silence (VoiceEffect& effect, int numSamples, int blockSize, size_t scratchBytes)
{
    if (blockSize <= 0)
        return;

    std::vector<float> silence ((size_t) blockSize);
    chowdsp::ArenaAllocator<std::vector<std::byte>> arena { scratchBytes + 32 };
    const chowdsp::BufferView<float> block { silence.data(), blockSize };
    // Rounds up to whole blocks: 1000 samples in blocks of 256 runs four calls.
    for (int done = 0; done < numSamples; done += blockSize)
    {
        // The buffer is zeroed again each pass because processBlock overwrites it in place.
        std::fill (silence.begin(), silence.end(), 0.0f);
        arena.clear();
        effect.processBlock (block, VoiceEffect::ScratchArena { arena });
    }
}
} // namespace vamba::dsp

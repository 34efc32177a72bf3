#pragma once

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "dsp/effects/voice_effect.h"
#include "testing/effect_block_runner.h"

/** Drives a prepared voice effect the way a voice does: one-channel blocks, in place, on the
    scratch the effect reported, given back after every block. */
namespace vamba::test
{
class VoiceEffectRunner
{
public:
    /** Prepares `effect` and sizes the scratch arena to exactly what it reports, so every block
        also proves the report covers the effect's need. */
    VoiceEffectRunner (vamba::dsp::VoiceEffect& effectToRun, double sampleRate, int maxBlockSize)
        : effect (effectToRun), blockSize (maxBlockSize)
    {
        reportedScratch = effect.prepareToPlay (sampleRate, maxBlockSize);
        scratch.reset (reportedScratch);
    }

    /** Runs `signal` through the effect in place, block by block. */
    void process (std::span<float> signal)
    {
        for (size_t start = 0; start < signal.size(); start += (size_t) blockSize)
        {
            const auto count = (int) std::min ((size_t) blockSize, signal.size() - start);
            processBlock (signal.subspan (start, (size_t) count));
        }
    }

    /** Runs one block (at most the prepared size) in place. */
    void processBlock (std::span<float> block)
    {
        scratch.clear();
        effect.processBlock (chowdsp::BufferView<float> { block.data(), (int) block.size() },
                             vamba::dsp::VoiceEffect::ScratchArena { scratch });
        bytesUsedAfterLastBlock = scratch.get_bytes_used();
    }

    vamba::dsp::VoiceEffect& effect;
    const int blockSize;
    size_t reportedScratch = 0;
    size_t bytesUsedAfterLastBlock = 0;
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch;
};

/** Full-scale white noise in [-1, 1) from a fixed seed, with a unit impulse every `impulseEvery`
    samples: the stress signal every effect must survive finite and bounded. */
inline std::vector<float> noise_and_impulses (int numSamples, int impulseEvery)
{
    std::vector<float> signal ((size_t) numSamples);
    std::uint32_t state = 2024u;
    for (int n = 0; n < numSamples; ++n)
    {
        state = state * 1664525u + 1013904223u;
        signal[(size_t) n] = (float) (state >> 8) * (2.0f / 16777216.0f) - 1.0f;
        if (n % impulseEvery == 0)
            signal[(size_t) n] = 1.0f;
    }
    return signal;
}

} // namespace vamba::test

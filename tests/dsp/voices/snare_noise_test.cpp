/*
 * Checks the snare noise generator on its own: the scratch bytes that prepare reports, the
 * constant logistic floor it holds without pulses, the bounded swing a pulse opens, and finite
 * output with the cutoff above Nyquist. The run helper feeds a pulse signal through processBlock
 * in fixed-size blocks. Before each block it clears one scratch arena. It collects every output
 * sample and keeps a flag that turns false at the first non-finite one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/kit/maths/fast_db.h"
#include "dsp/voices/snare_noise.h"

namespace snare_noise_test
{
using namespace vamba;

struct NoiseRun
{
    std::vector<float> out;
    bool finite = true;
};

/** Runs the generator over `pulses` in blocks of `blockSize`. */
NoiseRun run (dsp::SnareNoise& noise, const std::vector<float>& pulses, int blockSize)
{
    // 8 bytes per sample covers two float buffers, plus 64 bytes of headroom.
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { 8 * (size_t) blockSize + 64 };
    NoiseRun result;
    for (size_t start = 0; start < pulses.size(); start += (size_t) blockSize)
    {
        scratch.clear();
        // The last block is shorter when the pulse count is not a multiple of blockSize.
        const auto n = std::min (blockSize, (int) (pulses.size() - start));
        const auto block = noise.processBlock (chowdsp::BufferView<const float> { pulses.data() + start, n },
                                               dsp::ScratchArena { scratch });
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            result.finite = result.finite && std::isfinite (block.getReadPointer (0)[i]);
            result.out.push_back (block.getReadPointer (0)[i]);
        }
    }
    return result;
}

TEST (SnareNoise, ScratchNeedIsTwoPaddedBuffers)
{
    dsp::SnareNoise noise;
    // 845 samples padded to 848, times two float buffers of 4 bytes: 6784 bytes.
    EXPECT_EQ (noise.prepare (48000.0, 845), 8u * 848u);
}

TEST (SnareNoise, WithoutPulsesItHoldsTheLogisticFloor)
{
    struct Case
    {
        float scale, level;
    };
    constexpr Case cases[] = { { 0.5f, -6.0f }, { 0.0f, 0.0f }, { 1.0f, 6.0f } };
    for (auto [scale, level] : cases)
    {
        dsp::SnareNoise noise;
        noise.scale = scale;
        noise.level = level;
        noise.prepare (48000.0, 256);
        // drive = 1 + 8 × scale. At scale 0.5 the drive is 5, the divisor is 1 + e^1.25 ≈ 4.49,
        // and the floor is the gain at level − 12 dB over 4.49.
        const auto floor = dsp::fast_db_to_gain (level - 12.0f) / (1.0f + std::exp (0.25f * (1.0f + 8.0f * scale)));
        const auto result = run (noise, std::vector<float> (1024, 0.0f), 256);
        for (auto x : result.out)
            ASSERT_NEAR (x, floor, floor * 1.0e-4f) << scale << " " << level;
    }
    EXPECT_NEAR (1.0f / (1.0f + std::exp (1.25f)), 0.22f, 0.003f) << "about 0.22 of the gain at drive 5";
}

TEST (SnareNoise, APulseOpensTheWiresWithinTheGain)
{
    dsp::SnareNoise noise;
    noise.prepare (48000.0, 256);
    std::vector<float> pulses (9600, 0.0f);
    // Only the first 48 samples, 1 ms, carry the pulse.
    std::fill_n (pulses.begin(), 48, 1.0f);
    const auto result = run (noise, pulses, 256);
    ASSERT_TRUE (result.finite);

    const auto gain = noise.levelGain();
    // The first 2400 samples (50 ms) cover the opening of the wires.
    const auto [low, high] = std::minmax_element (result.out.begin(), result.out.begin() + 2400);
    EXPECT_GE (*low, 0.0f);
    EXPECT_LE (*high, gain * 1.0001f) << "the logistic curve tops out at 1";
    EXPECT_GT (*high - *low, 0.3f * gain) << "the enveloped noise swings through the curve";
    EXPECT_GT (noise.getEnvelope(), 0.0f);
}

TEST (SnareNoise, CutoffAboveNyquistStaysStable)
{
    dsp::SnareNoise noise;
    noise.cutoff = 20000.0f;
    noise.prepare (32000.0, 256);
    std::vector<float> pulses (6400, 0.0f);
    // 32 samples are 1 ms at 32 kHz, where Nyquist is 16 kHz.
    std::fill_n (pulses.begin(), 32, 1.0f);
    EXPECT_TRUE (run (noise, pulses, 256).finite);
}
} // namespace snare_noise_test

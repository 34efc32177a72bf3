/*
 * Tests the metal noise source against a scalar model written from its equations. Each of four
 * lanes holds two modulator saws and two carrier saws, with each pair started half a cycle apart.
 * The modulators' difference sets the carriers' frequency every sample, and the carriers'
 * difference is the lane's output. MetalRig runs blocks through a scratch arena, and the tests
 * check the per-block setup from pitch and depth. They also check matching the model across uneven
 * blocks, repeating after reset(), empty blocks and zero-hertz lanes.
 */
#include "dsp/voices/metallic_noise.h"

#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace metallic_noise_test
{
using vamba::dsp::HatBMetalNoise;
/** The metal source written out sample by sample, one scalar lane at a time, from its equations. */
struct ReferenceMetal
{
    // The phase runs over [-1, 1) in steps of d = 2f / fs. The change in phase squared is about 2
    // x phase x d, and times k = fs / (4f) that gives back the phase: a saw from -1 to 1. A
    // frequency of zero sets k to 0, so the lane is silent.
    struct Saw
    {
        float phase, z, d = 0.0f, k = 0.0f;

        void setFrequency (float f, float fs)
        {
            d = 2.0f * f / fs;
            k = f == 0.0f ? 0.0f : fs / (4.0f * f);
        }

        float next()
        {
            const auto out = (phase * phase - z) * k;
            z = phase * phase;
            phase += d;
            if (phase >= 1.0f)
                phase -= 2.0f;
            return out;
        }
    };

    ReferenceMetal (std::array<float, 4> f, float pitch, float depth, float fs)
    {
        // P is 6 to the power of pitch, since 2.4494898 squared is 6. Pitch 0.5 gives 2.449, and
        // 1150 Hz becomes 2816.9 Hz.
        const auto P = std::pow (2.4494898f, 2.0f * pitch);
        const auto D = 0.5f + 1.25f * depth;
        for (size_t i = 0; i < 4; ++i)
        {
            centre[i] = f[i] * P;
            // Each lane swings by centre x 0.5 x D. Depth 0.5 gives D = 1.125, a share of 0.5625.
            deviation[i] = centre[i] * 0.5f * D;
            // The first saw starts at phase -1 with z = 1, and the second at 0 with z = 0. Each
            // first output is therefore 0, and the two stay half a cycle apart.
            mod1[i] = { -1.0f, 1.0f };
            mod2[i] = { 0.0f, 0.0f };
            car1[i] = { -1.0f, 1.0f };
            car2[i] = { 0.0f, 0.0f };
            mod1[i].setFrequency (2500.0f * P, fs);
            mod2[i].setFrequency (2500.0f * P, fs);
        }
        rate = fs;
    }

    float next()
    {
        float sum = 0.0f;
        for (size_t i = 0; i < 4; ++i)
        {
            const auto first = mod1[i].next();
            // Two equal saws half a cycle apart differ by about +1 or -1, so m switches each
            // carrier between centre + deviation and centre - deviation.
            const auto m = mod2[i].next() - first;
            // Both carriers are retuned before they step, so this sample's modulator value already
            // sets this sample's frequency.
            car1[i].setFrequency (centre[i] + deviation[i] * m, rate);
            car2[i].setFrequency (centre[i] + deviation[i] * m, rate);
            const auto c1 = car1[i].next();
            sum += car2[i].next() - c1;
        }
        return sum;
    }

    std::array<float, 4> centre {}, deviation {};
    std::array<Saw, 4> mod1 {}, mod2 {}, car1 {}, car2 {};
    float rate = 48000.0f;
};

struct MetalRig
{
    explicit MetalRig (float fs) { metal.prepare (fs); }

    std::vector<float> run (int numSamples)
    {
        auto arena = vamba::dsp::ScratchArena { scratch };
        // The frame releases the arena's memory when run() returns, which is why the output is
        // copied into a vector first. The output's length follows the sample count of the view
        // handed in.
        const auto frame = arena.create_frame();
        std::vector<float> dummy (1);
        const auto out = metal.processBlock (chowdsp::BufferView<float> { dummy.data(), numSamples }, arena);
        if (out.getNumChannels() == 0)
            return {};
        return { out.getReadPointer (0), out.getReadPointer (0) + out.getNumSamples() };
    }

    HatBMetalNoise metal;
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { 8192 };
};

constexpr std::array<float, 4> defaultMetal { 1150.0f, 820.0f, 317.0f, 465.0f };

TEST (MetallicNoise, BlockSetUpFollowsPitchAndDepth)
{
    MetalRig rig { 48000.0f };
    rig.metal.baseFrequencies = defaultMetal;
    rig.metal.pitch = 0.5f;
    rig.metal.depth = 0.5f;
    // The centres, deviations and modulator frequency are taken when a block starts, so one run is
    // needed before reading them.
    rig.run (16);

    const float centres[] = { 2816.9f, 2008.6f, 776.5f, 1139.0f };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (rig.metal.getCentreFrequencies()[i], centres[i], 0.1f) << i;
        // D = 0.5 + 1.25 * 0.5 = 1.125
        EXPECT_NEAR (rig.metal.getDeviations()[i], centres[i] * 0.5625f, 0.1f) << i;
    }
    EXPECT_NEAR (rig.metal.getModulatorFrequency(), 6123.7f, 0.1f);

    struct DepthCase
    {
        float pitch, depth, modulator, deviationShare;
    };
    // Depth 0 still swings the carriers by +-25 %, depth 1 by +-87.5 %; pitch 0 leaves the metal as it is.
    const DepthCase cases[] = { { 0.0f, 0.0f, 2500.0f, 0.25f }, { 1.0f, 1.0f, 15000.0f, 0.875f } };
    for (auto [pitch, depth, modulator, share] : cases)
    {
        rig.metal.pitch = pitch;
        rig.metal.depth = depth;
        rig.run (4);
        // Pitch 1 multiplies every frequency by 6, so the modulator goes from 2500 Hz to 15000 Hz.
        const auto factor = pitch == 0.0f ? 1.0f : 6.0f;
        EXPECT_NEAR (rig.metal.getModulatorFrequency(), modulator, 0.01f * modulator);
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_NEAR (rig.metal.getCentreFrequencies()[i], defaultMetal[i] * factor, 1.0e-3f * defaultMetal[i] * factor);
            EXPECT_NEAR (rig.metal.getDeviations()[i], share * defaultMetal[i] * factor, 1.0e-3f * defaultMetal[i] * factor);
        }
    }
}

TEST (MetallicNoise, FollowsTheSampleEquations)
{
    struct Case
    {
        float fs, pitch, depth;
    };
    const Case cases[] = { { 48000.0f, 0.5f, 0.5f }, { 44100.0f, 0.0f, 0.0f }, { 96000.0f, 1.0f, 1.0f }, { 48000.0f, 0.2f, 0.8f } };
    for (auto [fs, pitch, depth] : cases)
    {
        MetalRig rig { fs };
        rig.metal.baseFrequencies = defaultMetal;
        rig.metal.pitch = pitch;
        rig.metal.depth = depth;
        ReferenceMetal reference { defaultMetal, pitch, depth, fs };

        // Block 3 is a single sample, and the others are 173 samples. The phases must carry across
        // these odd block lengths to keep matching the model sample by sample.
        for (int block = 0; block < 6; ++block)
        {
            const auto out = rig.run (block == 3 ? 1 : 173);
            for (size_t n = 0; n < out.size(); ++n)
            {
                const auto expected = reference.next();
                ASSERT_NEAR (out[n], expected, 2.0e-3f * std::max (1.0f, std::abs (expected))) << fs << " block " << block << " sample " << n;
            }
        }
    }
}

TEST (MetallicNoise, StartsFromZeroAfterAReset)
{
    MetalRig rig { 48000.0f };
    rig.metal.baseFrequencies = defaultMetal;
    const auto fresh = rig.run (64);
    // Every saw's first output is 0, as set up in the model, so a fresh source starts from exactly
    // zero.
    EXPECT_EQ (fresh[0], 0.0f);

    rig.run (100);
    rig.metal.reset();
    // After reset(), the 64 samples must repeat the fresh ones exactly, so every phase has gone
    // back to its start.
    EXPECT_EQ (rig.run (64), fresh);
}

TEST (MetallicNoise, EmptyBlockTakesTheInputsButMovesNoPhase)
{
    MetalRig rig { 48000.0f };
    rig.metal.baseFrequencies = defaultMetal;
    const auto reference = rig.run (32);

    MetalRig other { 48000.0f };
    other.metal.baseFrequencies = { 100.0f, 200.0f, 300.0f, 400.0f };
    other.metal.pitch = 1.0f;
    // An empty block still takes pitch 1, shown by the 15000 Hz modulator.
    other.run (0);
    EXPECT_NEAR (other.metal.getModulatorFrequency(), 15000.0f, 1.0f);

    other.metal.baseFrequencies = defaultMetal;
    other.metal.pitch = 0.5f;
    const auto empty = other.run (0);
    EXPECT_TRUE (empty.empty());
    // The second empty block takes the default settings, and no phase has moved. So the next 32
    // samples equal those of a rig that never saw the other settings.
    EXPECT_EQ (other.run (32), reference);
}

TEST (MetallicNoise, SilentLanesAtZeroHertz)
{
    MetalRig rig { 48000.0f };
    // At zero hertz every saw's scale is zero, so every sample must be exactly zero.
    rig.metal.baseFrequencies = { 0.0f, 0.0f, 0.0f, 0.0f };
    for (auto sample : rig.run (256))
        EXPECT_EQ (sample, 0.0f);
}

TEST (MetallicNoise, BlocksTakeNoHeap)
{
    MetalRig rig { 48000.0f };
    rig.metal.baseFrequencies = defaultMetal;
    // The arena is built before the counter starts, so only the blocks themselves are counted,
    // each inside its own frame.
    auto arena = vamba::dsp::ScratchArena { rig.scratch };
    std::vector<float> dummy (1);
    vamba::test::AllocationCounter counter;
    for (int b = 0; b < 8; ++b)
    {
        const auto frame = arena.create_frame();
        const auto out = rig.metal.processBlock (chowdsp::BufferView<float> { dummy.data(), 512 }, arena);
        EXPECT_EQ (out.getNumSamples(), 512);
    }
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace metallic_noise_test

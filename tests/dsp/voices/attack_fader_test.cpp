/*
 * Tests AttackFader, which hands out one gain per sample, ramping up in steps of 1 / fade length
 * after a hit and holding 1 otherwise. Gains are written into a scratch arena; FaderRig opens a
 * frame for each block and copies the gains out before the frame ends. A hit position of -1 means
 * the block has no hit. runOut moves the fader through silent samples without writing gains and
 * must leave the same state a hitless block would.
 */
#include "dsp/voices/attack_fader.h"

#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace attack_fader_test
{
using vamba::dsp::AttackFader;
/** Scratch for one block of gains at a time, rewound after each block as a voice does. */
struct FaderRig
{
    std::vector<float> run (int hitPosition, int numSamples)
    {
        // The frame rewinds the arena when it goes out of scope, so the gains are copied out
        // before run returns.
        auto arena = vamba::dsp::ScratchArena { scratch };
        const auto frame = arena.create_frame();
        const auto gains = fader.processBlock (hitPosition, numSamples, arena);
        // A buffer with no channels comes back as an empty vector.
        if (gains.getNumChannels() == 0)
            return {};
        const auto* data = gains.getReadPointer (0);
        return { data, data + gains.getNumSamples() };
    }

    AttackFader fader;
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { 1024 };
};

struct FaderBlock
{
    int hitPosition;
    std::vector<float> gains;
};

void expectBlocks (FaderRig& rig, const std::vector<FaderBlock>& blocks)
{
    // Sizes are asserted first so that a short buffer stops the block before any out-of-range
    // indexing.
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        const auto gains = rig.run (blocks[b].hitPosition, (int) blocks[b].gains.size());
        ASSERT_EQ (gains.size(), blocks[b].gains.size()) << "block " << b;
        for (size_t n = 0; n < gains.size(); ++n)
            EXPECT_NEAR (gains[n], blocks[b].gains[n], 1.0e-6f) << "block " << b << " sample " << n;
    }
}

TEST (AttackFader, RampsOverTheFadeLengthAcrossBlocks)
{
    FaderRig rig;
    rig.fader.setFadeLength (10);
    // Length 10 steps by 0.1 per sample: the ramp reaches 1.0 on its tenth sample, in the third
    // block, and stays there.
    expectBlocks (rig, { { 2, { 0.1f, 0.2f, 0.3f, 0.4f } },
                         { -1, { 0.5f, 0.6f, 0.7f, 0.8f } },
                         { -1, { 0.9f, 1.0f, 1.0f, 1.0f } },
                         { -1, { 1.0f, 1.0f, 1.0f, 1.0f } } });
    EXPECT_EQ (rig.fader.getRemaining(), 0);
    EXPECT_EQ (rig.fader.getValue(), 1.0f);
}

TEST (AttackFader, ZeroLengthPassesOneAtOnce)
{
    FaderRig rig;
    rig.fader.setFadeLength (0);
    // A zero-length fade gives 1 from the first sample, with nothing left to run.
    expectBlocks (rig, { { 0, { 1.0f, 1.0f, 1.0f, 1.0f } }, { -1, { 1.0f, 1.0f, 1.0f } } });
    EXPECT_EQ (rig.fader.getRemaining(), 0);
}

TEST (AttackFader, IdleWithoutAHitIsOne)
{
    FaderRig rig;
    rig.fader.setFadeLength (10);
    expectBlocks (rig, { { -1, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f } } });
}

TEST (AttackFader, NewHitRestartsTheFade)
{
    FaderRig rig;
    rig.fader.setFadeLength (4);
    // Length 4 steps by 0.25; the hit in the second block starts the ramp again from 0.25 instead
    // of carrying on from 0.5.
    expectBlocks (rig, { { 0, { 0.25f, 0.5f } }, { 1, { 0.25f, 0.5f, 0.75f, 1.0f, 1.0f } } });
}

TEST (AttackFader, LengthChangeEndsARunningFade)
{
    struct Case
    {
        int hitInChangeBlock;
        std::vector<float> expected;
    };
    // After four samples of a 10-sample fade, switching to 5 either ends the fade at 1 (no hit) or
    // starts a new ramp in steps of 0.2 (a hit).
    const Case cases[] = { { -1, { 1.0f, 1.0f, 1.0f, 1.0f } }, { 0, { 0.2f, 0.4f, 0.6f, 0.8f } } };

    for (const auto& c : cases)
    {
        FaderRig rig;
        rig.fader.setFadeLength (10);
        rig.run (0, 4);
        rig.fader.setFadeLength (5);
        expectBlocks (rig, { { c.hitInChangeBlock, c.expected } });
    }
}

TEST (AttackFader, KeepsTheOwnersRateAndTakesNoHeap)
{
    FaderRig rig;
    // prepare only stores the owner's rate here; the ramp is still set in samples.
    rig.fader.prepare (96000.0f);
    EXPECT_EQ (rig.fader.getSampleRate(), 96000.0f);
    rig.fader.setFadeLength (100);

    auto arena = vamba::dsp::ScratchArena { rig.scratch };
    // Eight 64-sample blocks, with a hit every third, must make no heap allocation while the
    // counter is alive.
    vamba::test::AllocationCounter counter;
    for (int b = 0; b < 8; ++b)
    {
        const auto frame = arena.create_frame();
        const auto gains = rig.fader.processBlock (b % 3 == 0 ? 5 : -1, 64, arena);
        EXPECT_EQ (gains.getNumSamples(), 64);
    }
    EXPECT_EQ (counter.count(), 0u);
}

TEST (AttackFader, RunningOutInSilenceLeavesWhatABlockWithoutAHitWould)
{
    struct Case
    {
        int fadeLength, samplesIntoFade, silentSamples;
    };
    // The cases cover silence shorter than, equal to and longer than what is left, a long fade, a
    // zero-length fade, and a fade already finished.
    constexpr Case cases[] = { { 10, 4, 3 }, { 10, 4, 6 }, { 10, 4, 64 }, { 1000, 7, 200 }, { 0, 0, 5 }, { 10, 10, 4 } };

    for (const auto& c : cases)
    {
        FaderRig made, ranOut;
        for (auto* rig : { &made, &ranOut })
        {
            rig->fader.setFadeLength (c.fadeLength);
            rig->run (0, c.samplesIntoFade);
        }
        made.run (-1, c.silentSamples);
        ranOut.fader.runOut (c.silentSamples);
        EXPECT_EQ (ranOut.fader.getRemaining(), made.fader.getRemaining()) << c.fadeLength << " " << c.silentSamples;
        EXPECT_EQ (ranOut.fader.getValue(), made.fader.getValue()) << c.fadeLength << " " << c.silentSamples;

        // A fade that is still running goes on from the same gain.
        EXPECT_EQ (ranOut.run (-1, 4), made.run (-1, 4)) << c.fadeLength << " " << c.silentSamples;
    }
}

TEST (AttackFader, RunningOutFinishesAFaderThatNeverRan)
{
    AttackFader fader;
    // A fader that never ran still ends at gain 1 with nothing remaining.
    fader.runOut (16);
    EXPECT_EQ (fader.getRemaining(), 0);
    EXPECT_EQ (fader.getValue(), 1.0f);
}
} // namespace attack_fader_test

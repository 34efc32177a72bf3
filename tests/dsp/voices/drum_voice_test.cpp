/*
 * Drives one DrumVoice through a test model and a test effects chain whose counters record each
 * call. Together they pin down the voice's block protocol: the scratch need that prepare returns,
 * the warm-up block, the quarter-second hold after sound, and the silent upkeep. They also cover
 * the guard that turns broken output into silence and pre-rolls the hold, the humaniser's offsets
 * and repeatability, and that blocks take no heap memory. Each test prepares, presses and renders
 * through `rig`, then reads the counters back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/params/humanizer_params.h"
#include "dsp/voices/drum_voice.h"
#include "testing/set_parameter.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"
#include "tests/support/alloc_counter.h"

namespace drum_voice_test
{
using namespace vamba;
using test::setParameter;

// The reference height of a velocity-64 hit through the test model, shared by several tests.
constexpr float kickHeightAt64 = 0.2773f;

struct VoiceTest : ::testing::Test
{
    VoiceTest()
    {
        // Velocity mode on with a 0.25 floor: velocity 127 reaches a full 1.0, as
        // DryRenderLeavesTheChainAlone shows.
        voice.velocityParams = { dsp::Velocity_Mode::On, 0.25f, 1.0f };
        voice.trigger->midiEnabled = true;
    }

    // The block that returns false is rendered too. When this returns, the voice has already left
    // the sounding path and run that block's upkeep.
    int countSoundingBlocks (int maxBlocks, int blockSize)
    {
        int count = 0;
        while (count < maxBlocks && rig.render (blockSize).first)
            ++count;
        return count;
    }

    test::TestVoiceParams params;
    test::TestModelState model;
    test::TestChainState chain;
    // The voice builds its effects chain in this arena. Members are constructed in declaration
    // order, so the arena exists before the voice.
    chowdsp::ArenaAllocator<std::vector<std::byte>> constructionArena { test::voiceConstructionArenaBytes };
    test::TestVoice voice { params, model, &chain, &constructionArena };
    test::VoiceRig rig { voice };
};

TEST_F (VoiceTest, StartsSilentAndUnprepared)
{
    // Before prepare, every size, step and pointer holds its empty value, and no press is pending
    // (-1).
    EXPECT_EQ (voice.getName(), "test");
    EXPECT_EQ (voice.duckSelf, &voice);
    EXPECT_EQ (voice.mixerParams, &params.mixer);
    EXPECT_EQ (voice.duckParams, &params.mixer.duck);
    EXPECT_EQ (voice.holdSamples, 0);
    EXPECT_EQ (voice.maxBlockSize, 0);
    EXPECT_EQ (voice.triggerStep, -1);
    EXPECT_EQ (voice.humanizer, nullptr);
    EXPECT_EQ (voice.blockView.getNumSamples(), 0);
    EXPECT_EQ (voice.trigger->pendingVelocity.load(), -1);
    EXPECT_NE (voice.effectsChain.get(), nullptr);
}

TEST_F (VoiceTest, PreparationReturnsTheLargerNeedPlusTheBlockBuffer)
{
    struct Case
    {
        size_t modelNeed, chainNeed;
        int blockSize;
        size_t expected;
    };
    // Need = max (model, chain) + block × 4 bytes: 3000 + 2048 = 5048, 4000 + 2048 = 6048, 0 + 480
    // × 4 = 1920.
    for (auto c : { Case { 1000, 3000, 512, 5048 }, Case { 4000, 10, 512, 6048 }, Case { 0, 0, 480, 1920 } })
    {
        model.scratchNeed = c.modelNeed;
        chain.scratchNeed = c.chainNeed;
        EXPECT_EQ (rig.prepare (48000.0, c.blockSize), c.expected);
        // The hold is a quarter second: 48000 / 4 = 12000 samples, 44100 / 4 = 11025.
        EXPECT_EQ (voice.holdSamples, 12000);
        EXPECT_EQ (voice.maxBlockSize, c.blockSize);
        EXPECT_EQ (voice.sampleRate, 48000.0);
    }

    // The warm-up is one block of the silent path.
    EXPECT_EQ (model.prepares, 3);
    // Each of the three prepares ran one inactive block of its own size, the last being 480. The
    // model's block count stays 0 because the warm-up never takes the sounding path.
    EXPECT_EQ (model.inactiveCalls, 3);
    EXPECT_EQ (model.lastInactiveSamples, 480);
    EXPECT_EQ (chain.inactive, 3);
    EXPECT_EQ (model.blocks, 0);
    EXPECT_FALSE (rig.active());

    rig.prepare (44100.0, 64);
    EXPECT_EQ (voice.holdSamples, 11025);
}

TEST_F (VoiceTest, StatedNeedHoldsOddBlockSizes)
{
    // The block buffer of an odd size ends short of a 16-byte boundary; the model's and the
    // chain's buffers start on the next one, so the need counts the block in groups of four.
    struct Case
    {
        int blockSize;
        size_t expected;
    };
    // The chain's 3000 bytes plus the block rounded up to 444, 448 and 512 samples of 4 bytes.
    for (auto c : { Case { 441, 3000 + 444 * 4 }, Case { 446, 3000 + 448 * 4 }, Case { 512, 5048 } })
    {
        model.scratchNeed = 1000;
        chain.scratchNeed = 3000;
        EXPECT_EQ (rig.prepare (48000.0, c.blockSize), c.expected) << c.blockSize;
        // With exactly the stated need, any undercount in the rounding would leave the model or
        // the chain without its buffer.
        rig.scratch.reset (rig.need); // exactly the stated need, no slack

        model.gotScratch = chain.gotScratch = true;
        rig.press();
        EXPECT_TRUE (rig.render (c.blockSize).first) << c.blockSize;
        EXPECT_TRUE (model.gotScratch) << c.blockSize;
        EXPECT_TRUE (chain.gotScratch) << c.blockSize;
        EXPECT_EQ (rig.output().size(), (size_t) c.blockSize);
    }
}

TEST_F (VoiceTest, AHitSoundsAndPublishesItsFlags)
{
    model.scratchNeed = 1000;
    chain.scratchNeed = 3000;
    rig.prepare();
    rig.press();

    // render's second argument is the step; the pair returned is (sounding, step of the current
    // hit).
    EXPECT_EQ (rig.render (512, 5), (std::pair { true, 5 }));
    // takeTriggered reads and clears the flag, so a second read is false.
    EXPECT_TRUE (rig.takeTriggered());
    EXPECT_FALSE (rig.takeTriggered());
    EXPECT_TRUE (rig.active());
    EXPECT_EQ (voice.triggerStep, 5);
    EXPECT_NEAR (rig.peak(), kickHeightAt64, 5.0e-5f);
    EXPECT_TRUE (model.gotScratch);
    EXPECT_TRUE (chain.gotScratch);

    const auto out = rig.output();
    ASSERT_EQ (out.size(), 512u);
    // The test model's pulse holds the height through sample 47 and is zero from sample 48.
    EXPECT_NEAR (out[47], kickHeightAt64, 5.0e-5f);
    EXPECT_EQ (out[48], 0.0f);

    // Sounding without a new pulse: the step stays, the flag is not raised again.
    EXPECT_EQ (rig.render (512, 9), (std::pair { true, 5 }));
    EXPECT_FALSE (rig.takeTriggered());
}

TEST_F (VoiceTest, HoldLastsAQuarterSecondFromTheFirstSoundingBlock)
{
    rig.prepare (48000.0, 512);
    rig.press();
    EXPECT_TRUE (rig.render (512).first);
    // Blocks 1 to 9 keep sounding; the hold counts from block 0.
    for (int b = 1; b < 10; ++b)
        EXPECT_TRUE (rig.render (512).first);

    // A second hit while sounding does not restart the hold.
    rig.noteOn (60, 0);
    int blocks = 10 + countSoundingBlocks (100, 512);
    // 23 blocks give only 11776 samples, so the 24th block is where the hold runs out.
    EXPECT_EQ (blocks, 24) << "12288 samples: the first whole block count past 12000";
    EXPECT_EQ (model.clears, 1);
    EXPECT_FALSE (rig.active());
    EXPECT_EQ (voice.triggerStep, -1);
    EXPECT_EQ (rig.peak(), 0.0f);
    // The block that ended the sound also ran one 512-sample inactive call.
    EXPECT_EQ (model.lastInactiveSamples, 512);

    // The chain is reset in the first silent block after the sound only.
    const auto chainResets = chain.resets;
    EXPECT_EQ (rig.render (256), (std::pair { false, -1 }));
    EXPECT_EQ (model.lastInactiveSamples, 256);
    EXPECT_EQ (chain.resets, chainResets);
}

TEST_F (VoiceTest, FirstSilentBlockAfterSoundResetsTheChain)
{
    rig.prepare (48000.0, 4000);
    rig.press();
    // 3 × 4000 = 12000 meets the hold exactly, so the fourth render is the first silent one.
    EXPECT_EQ (countSoundingBlocks (10, 4000), 3); // 12000 samples exactly
    EXPECT_EQ (chain.resets, 1) << "the block that ended the sound returned false";
    rig.render (4000);
    EXPECT_EQ (chain.resets, 1);
}

TEST_F (VoiceTest, SilentUpkeepRunsForAHoldAfterAnythingMovesThenRests)
{
    chowdsp::ParamHolder root;
    dsp::HumanizerParams humanizerParams { &root };
    dsp::DrumHumanizer humanizer { &humanizerParams };

    // Blocks of 512 at 48 kHz: a hold of 12000 samples is 24 blocks, the last one partly.
    const auto upkeepsOver = [this] (int blocks)
    {
        const auto before = model.inactiveCalls;
        const auto chainBefore = chain.inactive;
        for (int b = 0; b < blocks; ++b)
            EXPECT_FALSE (rig.render (512).first);
        EXPECT_EQ (chain.inactive - chainBefore, model.inactiveCalls - before) << "model and chain together";
        return model.inactiveCalls - before;
    };

    rig.prepare (48000.0, 512);
    EXPECT_EQ (model.inactiveCalls, 1) << "the warm-up block";
    // The warm-up is the first of the 24 upkeep blocks, so only 23 follow before the upkeep rests.
    EXPECT_EQ (upkeepsOver (40), 23);
    EXPECT_EQ (upkeepsOver (10), 0) << "nothing moved: the upkeep rests";

    struct Nudge
    {
        const char* what;
        std::function<void()> apply;
    };
    // Each nudge is a different kind of change the upkeep must notice. After each one, a full
    // 24-block hold of upkeep runs, then none.
    const Nudge nudges[] = {
        { "a parameter", [this] { setParameter (*params.tone, 0.7f); } },
        { "a switch", [this] { params.toggle->setValueNotifyingHost (1.0f); } },
        { "the host's modulation", [this] { params.decay->applyMonophonicModulation (0.1); } },
        { "the pitch snap", [this] { voice.pitchSnap = ! voice.pitchSnap; } },
        // A humanised hit delayed past the end of its note's block draws its offsets in a block
        // that stays silent: the upkeep there must take them.
        { "the humaniser's offsets", [this, &humanizer] {
             voice.humanizer = &humanizer;
             // Drawing the humaniser's offsets alone, with no sound, must count as a change.
             voice.updateVoiceModulation (0.5f);
             voice.humanizer = nullptr;
         } },
    };
    for (const auto& nudge : nudges)
    {
        nudge.apply();
        EXPECT_EQ (upkeepsOver (40), 24) << nudge.what;
        EXPECT_EQ (upkeepsOver (10), 0) << nudge.what;
    }

    // A sound: the block that ends it returns false and starts the upkeep again.
    rig.press();
    EXPECT_GT (countSoundingBlocks (100, 512), 0);
    // Only 23 here: the block that ended the sound already made the first upkeep call of the new
    // hold.
    EXPECT_EQ (upkeepsOver (40), 23);
    EXPECT_EQ (upkeepsOver (10), 0);

    // A reset pre-rolls through the sounding path, so the upkeep follows it too.
    voice.reset (rig.arena());
    EXPECT_EQ (upkeepsOver (40), 24);
}

TEST_F (VoiceTest, QuietTailKeepsRenderingButClearsActivity)
{
    struct Case
    {
        float floor;
        bool staysActive;
    };
    // With the model's floor at 0.001 the tail drops activity, and at 0.01 it stays active. In
    // both cases the voice keeps rendering, and the step 3 is reported only while active.
    for (auto c : { Case { 0.001f, false }, Case { 0.01f, true } })
    {
        model.floor = c.floor;
        rig.prepare (48000.0, 512);
        rig.press();
        rig.render (512, 3);
        for (int b = 1; b < 30; ++b)
            ASSERT_TRUE (rig.render (512, 3).first) << "above -98.5 dB the voice keeps sounding";
        EXPECT_EQ (rig.active(), c.staysActive) << c.floor;
        EXPECT_EQ (rig.render (512).second, c.staysActive ? 3 : -1) << c.floor;
    }
}

TEST_F (VoiceTest, BrokenOutputComesBackAsSilenceOfTheBlocksLength)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Non-finite values and magnitudes of 100 or more count as broken; 99.9 at the end of the test
    // passes as sound.
    for (float poison : { nan, inf, -inf, 100.0f, -100.0f, 1.0e30f })
    {
        rig.prepare (48000.0, 512);
        const auto resetsBefore = model.resets;
        const auto chainResetsBefore = chain.resets;
        const auto blocksBefore = model.blocks;

        model.poison = poison;
        // One broken sample at index 100 of a single block.
        model.poisonAt = 100;
        model.poisonBlocks = 1;
        rig.press();
        // The block still reports sounding, but with step -1, and all 300 of its samples come back
        // as zeros.
        EXPECT_EQ (rig.render (300), (std::pair { true, -1 })) << poison;

        const auto out = rig.output();
        ASSERT_EQ (out.size(), 300u) << poison;
        for (float x : out)
            ASSERT_EQ (x, 0.0f) << poison;
        EXPECT_FALSE (rig.active());
        EXPECT_FALSE (voice.sounding);
        EXPECT_EQ (model.resets, resetsBefore + 1);
        EXPECT_GE (chain.resets, chainResetsBefore + 1);
        // The broken block plus ceil (12000 / 512) = 24 pre-roll blocks.
        EXPECT_EQ (model.blocks, blocksBefore + 1 + 24) << "the pre-roll ran through the hold";
        EXPECT_TRUE (std::isfinite (rig.peak()));

        // The next hit sounds as before.
        rig.press();
        EXPECT_TRUE (rig.render (512).first);
        EXPECT_NEAR (rig.output()[0], kickHeightAt64, 5.0e-5f) << poison;
    }

    // Just below the limit is sound, not breakage.
    rig.prepare (48000.0, 512);
    model.poison = 99.9f;
    model.poisonBlocks = 1;
    rig.press();
    rig.render (512);
    EXPECT_FLOAT_EQ (rig.output()[100], 99.9f);
    EXPECT_TRUE (rig.active());
}

TEST_F (VoiceTest, PreRollRendersTheHold)
{
    // Pre-roll blocks = ceil (12000 / blockSize): 480 → 25, 512 → 23.4 → 24, and both 12000 and
    // 20000 → 1.
    for (auto [blockSize, blocks] : { std::pair { 480, 25 }, std::pair { 512, 24 }, std::pair { 12000, 1 }, std::pair { 20000, 1 } })
    {
        rig.prepare (48000.0, blockSize);
        const auto before = model.blocks;
        voice.reset (rig.arena());
        EXPECT_EQ (model.blocks - before, blocks) << blockSize;
        EXPECT_FALSE (voice.sounding);
        EXPECT_EQ (voice.holdCounter, 0);
    }
}

TEST_F (VoiceTest, PreRollLeavesAPadPressPending)
{
    rig.prepare (48000.0, 512);
    rig.press();
    voice.reset (rig.arena());
    // The press made before the reset stays pending at velocity 64 and is not flagged, so the next
    // render plays it from sample 0.
    EXPECT_EQ (voice.trigger->pendingVelocity.load(), 64);
    EXPECT_FALSE (rig.takeTriggered());

    EXPECT_TRUE (rig.render (512).first);
    EXPECT_NEAR (rig.output()[0], kickHeightAt64, 5.0e-5f);
}

TEST_F (VoiceTest, APressBeforePreparationSurvivesTheWarmUp)
{
    rig.press();
    rig.prepare (48000.0, 512);
    // The warm-up block inside prepare leaves an earlier press pending.
    EXPECT_EQ (voice.trigger->pendingVelocity.load(), 64);
    EXPECT_TRUE (rig.render (512).first);
}

TEST_F (VoiceTest, PreRollNeverReentersItself)
{
    rig.prepare (48000.0, 512);
    model.poison = std::numeric_limits<float>::quiet_NaN();
    model.poisonBlocks = 1000; // breaks in every block, also on silent input
    rig.press();
    EXPECT_EQ (rig.render (512), (std::pair { true, -1 }));
    // One reset and one 24-block pre-roll, even though every pre-roll block breaks again.
    EXPECT_EQ (model.resets, 1);
    EXPECT_EQ (model.blocks, 1 + 24);
    for (float x : rig.output())
        ASSERT_EQ (x, 0.0f);
    EXPECT_TRUE (std::isfinite (rig.peak()));
}

TEST_F (VoiceTest, UnpreparedResetRendersNothing)
{
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { 4096 };
    // Without prepare, maxBlockSize is 0, so reset clears the model but renders no pre-roll.
    voice.reset (dsp::DrumVoice::ScratchArena { scratch });
    EXPECT_EQ (model.resets, 1);
    EXPECT_EQ (model.blocks, 0);
    EXPECT_FALSE (voice.sounding);
}

TEST_F (VoiceTest, DryRenderLeavesTheChainAlone)
{
    chain.gain = 0.5f;
    rig.prepare();
    rig.press (127);
    // The last argument false renders without the chain: its 0.5 gain is not applied, and velocity
    // 127 reaches 1.0.
    rig.render (512, 0, false);
    EXPECT_EQ (chain.blocks, 0);
    EXPECT_EQ (rig.output()[0], 1.0f);
    EXPECT_EQ (rig.peak(), 1.0f);

    rig.render (512, 0, true);
    EXPECT_EQ (chain.blocks, 1);
}

TEST_F (VoiceTest, TooSmallAnArenaSkipsTheBlock)
{
    rig.prepare (48000.0, 512);
    rig.press();
    chowdsp::ArenaAllocator<std::vector<std::byte>> small { 64 };
    juce::MidiBuffer none;
    // 64 bytes is below the stated need, so the block reports silence and renders nothing.
    EXPECT_EQ (voice.processVoice (none, 512, 0, dsp::DrumVoice::ScratchArena { small }, true), (std::pair { false, -1 }));
    EXPECT_EQ (voice.trigger->pendingVelocity.load(), 64) << "the hit waits for a block that can take it";
}

TEST_F (VoiceTest, HumanisedParametersSkipChainMainsChoicesAndSwitches)
{
    using P = dsp::DrumVoice::VoiceParameters;
    // Five slots in order: level, decay, tone, width, spread.
    EXPECT_EQ (voice.getVoiceParameters(),
               (P { params.level.get(), params.decay.get(), params.tone.get(), params.width.get(), params.spread.get() }));

    // Parameters that the chain claims as its main ones drop out, the later ones move up, extra
    // fills in, and the empty slot is nullptr.
    chain.mainParams = { params.decay.get(), params.tone.get() };
    EXPECT_EQ (voice.getVoiceParameters(),
               (P { params.level.get(), params.width.get(), params.spread.get(), params.extra.get(), nullptr }));

    // The strip's parameters live in a sub-group and are never taken.
    P fromStrip = voice.getVoiceParams (params.mixer);
    EXPECT_EQ (fromStrip, (P { params.mixer.gain.get(), params.mixer.pan.get(), nullptr, nullptr, nullptr }));
}

TEST_F (VoiceTest, PreviewCopyIsNotHumanisedAndWritesNoOffsets)
{
    chowdsp::ParamHolder root;
    dsp::HumanizerParams humanizerParams { &root };
    dsp::DrumHumanizer humanizer { &humanizerParams };
    voice.humanizer = &humanizer;

    chowdsp::ChainedArenaAllocator voiceArena { 4096 };
    chowdsp::ArenaAllocator<std::vector<std::byte>> copyArena { 1024 };
    // The copy is built in voiceArena and its chain in copyArena. It shares the live voice's mixer
    // parameters but has no humaniser.
    auto* copy = voice.getWaveformVoice (voiceArena, &copyArena);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (copy) % 16, 0u);
    EXPECT_EQ (copy->humanizer, nullptr);
    EXPECT_GT (copyArena.get_bytes_used(), 0u) << "the copy's chain lives in the arena it was given";
    EXPECT_EQ (copy->mixerParams, &params.mixer);

    params.level->humanize_offset.store (0.5f);
    test::VoiceRig copyRig { *copy };
    copyRig.prepare (48000.0, 480);
    // Even with modulation at 1.0, the copy leaves the stored offset at 0.5.
    copy->updateVoiceModulation (1.0f);
    EXPECT_EQ (params.level->humanize_offset.load(), 0.5f);

    // The live voice, with its humaniser, clears the offsets when prepared.
    rig.prepare();
    EXPECT_EQ (params.level->humanize_offset.load(), 0.0f);

    // The copy sits in arena storage, so only its destructor is run here.
    std::destroy_at (copy);
}

TEST_F (VoiceTest, EveryPreparationRepeatsTheHumanisedRender)
{
    chowdsp::ParamHolder root;
    dsp::HumanizerParams humanizerParams { &root };
    setParameter (*humanizerParams.humanize, 1.0f);
    setParameter (*humanizerParams.time_x, 0.2f);
    dsp::DrumHumanizer humanizer { &humanizerParams };
    voice.humanizer = &humanizer;
    model.feedback = 0.999f;

    auto renderSequence = [&]
    {
        // As the processor prepares: seed and rate first, then the voices.
        humanizer.sampleRate = 48000.0f;
        // Reseeding before each prepare makes the humaniser draw the same sequence on every pass.
        humanizer.random.setSeed (dsp::DrumHumanizer::preparationSeed);
        rig.prepare (48000.0, 256);

        std::vector<float> out;
        std::vector<float> offsets;
        for (int b = 0; b < 40; ++b)
        {
            if (b % 7 == 0)
                rig.noteOn (60, (b * 37) % 256, 30 + b);
            if (b == 3)
                rig.press();
            rig.render (256);
            const auto block = rig.output();
            out.insert (out.end(), block.begin(), block.end());
            offsets.push_back (params.level->humanize_offset.load());
        }
        return std::pair { out, offsets };
    };

    const auto first = renderSequence();
    const auto second = renderSequence();
    const auto third = renderSequence();
    // Audio and per-block offsets match across all three preparations.
    EXPECT_EQ (first, second);
    EXPECT_EQ (first, third);
    EXPECT_NE (first.second.back(), 0.0f) << "the hits did humanise the parameters";
}

TEST_F (VoiceTest, BlocksTakeNoHeapMemory)
{
    chowdsp::ParamHolder root;
    dsp::HumanizerParams humanizerParams { &root };
    setParameter (*humanizerParams.humanize, 1.0f);
    dsp::DrumHumanizer humanizer { &humanizerParams };
    humanizer.sampleRate = 48000.0f;
    voice.humanizer = &humanizer;
    model.feedback = 0.99f;
    model.scratchNeed = 256;
    chain.scratchNeed = 512;
    rig.prepare (48000.0, 512);

    rig.noteOn (60, 100);
    rig.noteOn (36, 400, 20, 9);
    // Counting starts here, after all setup and preparation.
    test::AllocationCounter counter;
    rig.press();
    for (int b = 0; b < 60; ++b)
        rig.voice.processVoice (rig.midi, 512, b % 16, rig.arena(), true);
    model.poison = std::numeric_limits<float>::infinity();
    model.poisonBlocks = 1;
    rig.press();
    rig.voice.processVoice (rig.midi, 512, 0, rig.arena(), true); // guard and pre-roll
    // A reset runs another pre-roll, which must also allocate nothing.
    voice.reset (rig.arena());
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace drum_voice_test

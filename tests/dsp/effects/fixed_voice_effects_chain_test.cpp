/*
 * Tests FixedVoiceEffectsChain, which builds a fixed list of VoiceEffect types inside a
 * construction arena and forwards every call to them. TestEffect logs each call it receives into a
 * CallLog shared by all effects, and writes what it observed back into its own TestParams, so the
 * tests can check call order, the arguments passed, scratch use and construction rollback after
 * the fact. The ChainTest fixture provides three params with ids 1 to 3, one shared log and a
 * 4096-byte arena. The remaining tests check how knobs and tweak groups are collected, how the
 * chain and its effects are placed and aligned, that the arena is rewound when a build fails, and
 * that audio-thread calls never touch the heap.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "dsp/effects/fixed_voice_effects_chain.h"
#include "framework/unit_parameters.h"
#include "tests/support/alloc_counter.h"

namespace fixed_voice_effects_chain_test
{
using vamba::dsp::FixedVoiceEffectsChain;
using vamba::dsp::VoiceEffect;
using ConstructionArena = chowdsp::ArenaAllocator<std::vector<std::byte>>;
using ScratchArena = chowdsp::ArenaAllocator<std::span<std::byte>>;

// There is one value for each hook a test effect can receive, including its construction and
// destruction.
enum class Call
{
    Construct,
    Prepare,
    Reset,
    Process,
    Inactive,
    Destroy,
};

struct LogEntry
{
    int id;
    Call call;
    // The defaulted == lets whole vectors of entries be compared with EXPECT_EQ.
    bool operator== (const LogEntry&) const = default;
};

/** Every call a test effect receives, in order; a fixed array so logging never allocates. */
struct CallLog
{
    // Once all 64 slots are full, add drops further calls without recording them.
    std::array<LogEntry, 64> entries {};
    size_t count = 0;

    void add (int id, Call call) noexcept
    {
        if (count < entries.size())
            entries[count++] = { id, call };
    }

    // This builds a vector, so it is only called outside the heap-counting check.
    std::vector<LogEntry> of (Call call) const
    {
        std::vector<LogEntry> found;
        for (size_t i = 0; i < count; ++i)
            if (entries[i].call == call)
                found.push_back (entries[i]);
        return found;
    }
};

/** What a test effect is built from, and what it reports back. */
struct TestParams
{
    int id = 0;
    CallLog* log = nullptr;
    // prepareToPlay reports this as the scratch need, and processBlock allocates exactly this many
    // bytes in each block.
    size_t scratchNeed = 0;
    float offset = 0.0f, gain = 1.0f;
    bool throwOnConstruct = false;
    bool throwOnProcess = false;
    // getParams and getTweakParams return these unchanged.
    VoiceEffect::MainParams knobs {};
    VoiceEffect::TweakGroups groups {};

    // Filled in by the effect.
    const void* address = nullptr;
    double preparedRate = 0.0;
    int preparedBlockSize = 0;
    // The scratch arena's used byte count at the moment processBlock starts, which shows the mark
    // each effect was given.
    size_t bytesUsedAtEntry = 0;
    // True when the scratch allocation returned memory, that is, when the chain's arena held
    // enough for this effect.
    bool tookScratch = false;
};

/** Records its calls, takes its scratch need in every block and computes y = (x + offset) * gain. */
class TestEffect : public VoiceEffect
{
public:
    explicit TestEffect (TestParams& p) : params (p)
    {
        // The throw comes before the address is recorded and before Construct is logged, so a
        // failed effect leaves no Construct entry.
        if (params.throwOnConstruct)
            throw std::runtime_error ("construction failed");
        params.address = this;
        params.log->add (params.id, Call::Construct);
    }

    // Destroy is logged here so that tests can match the Construct count against the Destroy
    // count.
    ~TestEffect() override { params.log->add (params.id, Call::Destroy); }

    std::string_view getName() const override { return "Test"; }

    size_t prepareToPlay (double sampleRate, int maxBlockSize) override
    {
        params.log->add (params.id, Call::Prepare);
        params.preparedRate = sampleRate;
        params.preparedBlockSize = maxBlockSize;
        return params.scratchNeed;
    }

    void reset() override { params.log->add (params.id, Call::Reset); }

    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override
    {
        params.log->add (params.id, Call::Process);
        // The mark is recorded before allocating, so it reflects what the chain handed over, not
        // this effect's own use.
        params.bytesUsedAtEntry = scratch.get_bytes_used();
        auto* memory = scratch.allocate<std::byte> (params.scratchNeed, 16);
        params.tookScratch = memory != nullptr;
        // The throw comes after the allocation, so the arena still holds those bytes when the
        // exception leaves the chain.
        if (params.throwOnProcess)
            throw std::runtime_error ("processing failed");

        // The block is rewritten in place, and later effects see this output as their input.
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int n = 0; n < block.getNumSamples(); ++n)
                block.getWritePointer (ch)[n] = (block.getReadPointer (ch)[n] + params.offset) * params.gain;
    }

    void updateParametersInactive() override { params.log->add (params.id, Call::Inactive); }

    MainParams getParams() const override { return params.knobs; }
    TweakGroups getTweakParams() const override { return params.groups; }

private:
    // The effect keeps a reference, so the TestParams must outlive it, as the fixture's array
    // does.
    TestParams& params;
};

/** An effect whose own alignment is stricter than the chain's. */
class alignas (64) WideEffect : public TestEffect
{
public:
    using TestEffect::TestEffect;
    // Padding that makes the alignas(64) type larger than TestEffect.
    [[maybe_unused]] float lanes[16] {};
};

/** An effect that keeps the base class's defaults for everything optional. */
class PlainEffect : public VoiceEffect
{
public:
    // The int is ignored. It only gives the chain a constructor argument to forward.
    explicit PlainEffect (int) {}
    std::string_view getName() const override { return "Plain"; }
    size_t prepareToPlay (double, int) override { return 0; }
    void reset() override {}
    void processBlock (const chowdsp::BufferView<float>&, ScratchArena) override {}
};

using ThreeChain = FixedVoiceEffectsChain<TestEffect, TestEffect, TestEffect>;

struct ChainTest : ::testing::Test
{
    CallLog log;
    // Every effect logs into the fixture's single log. All other fields keep their defaults until
    // a test changes them.
    std::array<TestParams, 3> params { { { .id = 1, .log = &log }, { .id = 2, .log = &log }, { .id = 3, .log = &log } } };
    ConstructionArena arena { 4096 };
};

std::unique_ptr<vamba::PercentParameter> makeKnob (const char* id)
{
    // The unique_ptr keeps the parameter alive while the chain and params hold raw pointers to it.
    return std::make_unique<vamba::PercentParameter> (juce::ParameterID { id, 1 }, id, 0.5f);
}

//==============================================================================
struct NeedCase
{
    std::array<size_t, 3> needs;
    size_t expected;
};
constexpr NeedCase needCases[] = {
    { { 100, 300, 200 }, 300 },
    { { 0, 0, 0 }, 0 },
    { { 512, 16, 16 }, 512 },
    { { 16, 16, 4096 }, 4096 },
};

TEST_F (ChainTest, ScratchNeedIsTheLargestEffectNeed)
{
    for (const auto& [needs, expected] : needCases)
    {
        for (size_t i = 0; i < 3; ++i)
            params[i].scratchNeed = needs[i];
        // Each case gets a new arena, because every chain built takes space from its arena.
        ConstructionArena localArena { 4096 };
        ThreeChain chain { localArena, params[0], params[1], params[2] };
        // The need is the largest of the three, not their sum, because each effect receives
        // scratch from the same starting mark.
        EXPECT_EQ (chain.prepareToPlay (44100.0, 256), expected) << needs[0] << " " << needs[1] << " " << needs[2];
    }
}

TEST_F (ChainTest, EveryEffectIsPreparedWithTheSameArguments)
{
    ThreeChain chain { arena, params[0], params[1], params[2] };
    // 333 is an odd size, so the test can show the block size is passed through unchanged.
    chain.prepareToPlay (96000.0, 333);
    for (const auto& p : params)
    {
        EXPECT_EQ (p.preparedRate, 96000.0);
        EXPECT_EQ (p.preparedBlockSize, 333);
    }
}

TEST_F (ChainTest, CallsReachEveryEffectInChainOrder)
{
    const std::vector<LogEntry> inOrder = { { 1, Call::Construct }, { 2, Call::Construct }, { 3, Call::Construct } };
    {
        ThreeChain chain { arena, params[0], params[1], params[2] };
        EXPECT_EQ (log.of (Call::Construct), inOrder);

        std::vector<float> samples (8, 0.0f);
        // processBlock takes a ScratchArena view over an arena owned by the caller.
        ConstructionArena scratchOwner { 1024 };
        chain.prepareToPlay (48000.0, 8);
        chain.reset();
        chain.processBlock ({ samples.data(), 8 }, ScratchArena { scratchOwner });
        chain.updateParametersInactive();
    }

    // The chain is out of scope here, so Destroy must also have reached all three effects, in the
    // order 1, 2, 3.
    for (auto call : { Call::Prepare, Call::Reset, Call::Process, Call::Inactive, Call::Destroy })
    {
        const auto found = log.of (call);
        ASSERT_EQ (found.size(), 3u) << (int) call;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (found[(size_t) i].id, i + 1) << (int) call;
    }
}

TEST_F (ChainTest, EffectsRunInPlaceOnTheSameBlockInChainOrder)
{
    params[0].offset = 1.0f;
    params[1].gain = 2.0f;
    params[2].offset = -0.5f;
    ThreeChain chain { arena, params[0], params[1], params[2] };

    std::array<float, 4> left { 0.0f, 1.0f, 2.0f, 3.0f };
    std::array<float, 4> right { -1.0f, -2.0f, -3.0f, -4.0f };
    float* channels[] = { left.data(), right.data() };
    ConstructionArena scratchOwner { 256 };
    // Two channels of four samples each.
    chain.processBlock ({ channels, 2, 4 }, ScratchArena { scratchOwner });

    // ((x + 1) * 2) - 0.5
    EXPECT_EQ (left, (std::array<float, 4> { 1.5f, 3.5f, 5.5f, 7.5f }));
    EXPECT_EQ (right, (std::array<float, 4> { -0.5f, -2.5f, -4.5f, -6.5f }));
}

TEST_F (ChainTest, EachEffectStartsFromTheOwnersMarkAndTheMarkIsRestored)
{
    constexpr size_t marks[] = { 0, 48, 1000 };
    params[0].scratchNeed = 100;
    params[1].scratchNeed = 300;
    params[2].scratchNeed = 200;
    ThreeChain chain { arena, params[0], params[1], params[2] };
    const auto need = chain.prepareToPlay (48000.0, 16);

    for (auto mark : marks)
    {
        // The owner's arena: what it already holds plus exactly the reported need (and padding).
        ConstructionArena scratchOwner { mark + need + 16 };
        // This simulates scratch memory the owner already holds when the chain runs.
        scratchOwner.allocate_bytes (mark, 1);
        ASSERT_EQ (scratchOwner.get_bytes_used(), mark);

        std::array<float, 16> samples {};
        chain.processBlock ({ samples.data(), 16 }, ScratchArena { scratchOwner });

        // After the block the owner's arena is back at its own mark.
        EXPECT_EQ (scratchOwner.get_bytes_used(), mark);
        for (const auto& p : params)
        {
            EXPECT_EQ (p.bytesUsedAtEntry, mark) << "effect " << p.id << ", mark " << mark;
            EXPECT_TRUE (p.tookScratch) << "effect " << p.id << ", mark " << mark;
        }
    }
}

TEST_F (ChainTest, AThrowingEffectLeavesTheMarkRestoredAndStopsTheChain)
{
    params[0].scratchNeed = 64;
    params[1].scratchNeed = 128;
    params[1].throwOnProcess = true;
    ThreeChain chain { arena, params[0], params[1], params[2] };

    ConstructionArena scratchOwner { 1024 };
    // The owner already holds 32 bytes, and after the throw the arena must be back at exactly
    // that.
    scratchOwner.allocate_bytes (32, 1);
    std::array<float, 8> samples {};
    EXPECT_THROW (chain.processBlock ({ samples.data(), 8 }, ScratchArena { scratchOwner }), std::runtime_error);

    EXPECT_EQ (scratchOwner.get_bytes_used(), 32u);
    EXPECT_TRUE (params[1].tookScratch);
    // Only effects 1 and 2 ran, so the throw from effect 2 stopped effect 3 from running.
    EXPECT_EQ (log.of (Call::Process).size(), 2u);
}

TEST_F (ChainTest, NameIsTheSameForEveryChain)
{
    ThreeChain three { arena, params[0], params[1], params[2] };
    FixedVoiceEffectsChain<TestEffect> one { arena, params[0] };
    FixedVoiceEffectsChain<PlainEffect, PlainEffect> plain { arena, 0, 0 };
    // Calling through a VoiceEffect pointer checks the virtual getName of each chain type.
    for (const VoiceEffect* chain : { (const VoiceEffect*) &three, (const VoiceEffect*) &one, (const VoiceEffect*) &plain })
        EXPECT_EQ (chain->getName(), "Fixed Effects Chain");
}

TEST_F (ChainTest, MainKnobsAndCalibrationGroupsAreCollectedInChainOrder)
{
    auto knobA = makeKnob ("a"), knobB = makeKnob ("b"), knobC = makeKnob ("c"), knobD = makeKnob ("d");
    params[0].knobs = { knobA.get() };
    params[1].knobs = {};
    // Effect 1 gives one knob, effect 2 none and effect 3 three, so four knobs are collected in
    // order A, B, C, D.
    params[2].knobs = { knobB.get(), knobC.get(), knobD.get() };

    vamba::TweakParams first { "First", { knobA.get(), knobB.get() } };
    vamba::TweakParams second { "Second", { knobC.get() } };
    vamba::TweakParams third { "Third", { knobD.get(), knobC.get(), knobB.get() } };
    params[0].groups = { first };
    // Effect 3 keeps its empty groups, so only three groups are collected, from effects 1 and 2.
    params[1].groups = { second, third };

    ThreeChain chain { arena, params[0], params[1], params[2] };

    const auto knobs = chain.getParams();
    ASSERT_EQ (knobs.size(), 4u);
    EXPECT_EQ (std::vector<chowdsp::FloatParameter*> (knobs.begin(), knobs.end()),
               (std::vector<chowdsp::FloatParameter*> { knobA.get(), knobB.get(), knobC.get(), knobD.get() }));
    // The slot after the last collected knob reads as null.
    EXPECT_EQ (knobs[4], nullptr);

    const auto groups = chain.getTweakParams();
    ASSERT_EQ (groups.size(), 3u);
    const char* names[] = { "First", "Second", "Third" };
    const size_t counts[] = { 2, 1, 3 };
    for (size_t g = 0; g < 3; ++g)
    {
        EXPECT_EQ (groups[g].name, names[g]);
        EXPECT_EQ (groups[g].params.size(), counts[g]);
    }
    // The order of parameters inside a group is kept as given: D, C, B.
    EXPECT_EQ (groups[2].params[0], knobD.get());
    // Unused capacity slots stay empty, with no name and no parameters.
    for (size_t g = 3; g < groups.capacity(); ++g)
    {
        EXPECT_TRUE (groups[g].name.empty());
        EXPECT_TRUE (groups[g].params.empty());
    }
}

TEST_F (ChainTest, EffectsKeepingTheBaseDefaultsGiveNothing)
{
    FixedVoiceEffectsChain<PlainEffect, PlainEffect> chain { arena, 0, 0 };
    EXPECT_TRUE (chain.getParams().empty());
    EXPECT_TRUE (chain.getTweakParams().empty());
    // The base class's version is reached for both effects without any effect.
    chain.updateParametersInactive(); // the base's does nothing
    EXPECT_EQ (chain.prepareToPlay (48000.0, 64), 0u);
}

TEST_F (ChainTest, ChainAndEffectsArePlacedAlignedInTheConstructionArena)
{
    using MixedChain = FixedVoiceEffectsChain<TestEffect, WideEffect, TestEffect>;
    // Odd offsets already in use force the placement to pad up to each alignment.
    for (size_t preUsed : { 0, 1, 8, 17 })
    {
        ConstructionArena placeArena { 4096 };
        placeArena.allocate_bytes (preUsed, 1);

        auto chain = MixedChain::placeIn (placeArena, params[0], params[1], params[2]);
        ASSERT_TRUE (chain);

        const auto* begin = placeArena.get_memory_resource().data();
        const auto* end = begin + placeArena.get_bytes_used();
        const auto inArena = [&] (const void* p) { return p >= (const void*) begin && p < (const void*) end; };
        const auto alignedTo = [] (const void* p, std::uintptr_t alignment) { return reinterpret_cast<std::uintptr_t> (p) % alignment == 0; };

        EXPECT_TRUE (inArena (chain.get()));
        // The chain object lands on a 16-byte boundary, each TestEffect on a 32-byte boundary, and
        // WideEffect on its own 64-byte boundary.
        EXPECT_TRUE (alignedTo (chain.get(), 16)) << preUsed;
        EXPECT_TRUE (alignedTo (params[0].address, 32)) << preUsed;
        EXPECT_TRUE (alignedTo (params[1].address, 64)) << preUsed;
        EXPECT_TRUE (alignedTo (params[2].address, 32)) << preUsed;

        // Chain order is placement order: each effect after the chain object and the one before.
        EXPECT_LT ((const void*) chain.get(), params[0].address);
        EXPECT_LT (params[0].address, params[1].address);
        EXPECT_LT (params[1].address, params[2].address);
        EXPECT_TRUE (inArena (params[2].address));
        // The bytes used must cover at least the chain object and all three effects on top of the
        // pre-used offset.
        EXPECT_GE (placeArena.get_bytes_used(), preUsed + sizeof (MixedChain) + 2 * sizeof (TestEffect) + sizeof (WideEffect));
    }
}

TEST_F (ChainTest, AnArenaTooSmallThrowsAndUndoesWhatWasBuilt)
{
    // Grow the arena byte by byte until the chain fits: every smaller arena must refuse, leave
    // no effect alive and give back what the refused attempt took.
    bool someEffectsWereBuiltBeforeARefusal = false;
    bool fitted = false;
    for (size_t bytes = 0; bytes < 512 && ! fitted; ++bytes)
    {
        // A fresh log per attempt, so Construct and Destroy counts come from this arena size
        // alone.
        CallLog localLog;
        for (auto& p : params)
            p.log = &localLog;

        ConstructionArena smallArena { bytes };
        try
        {
            ThreeChain chain { smallArena, params[0], params[1], params[2] };
            fitted = true;
            // The constructor places only the effects, so a fit needs at least room for three
            // TestEffects.
            EXPECT_GE (bytes, 3 * sizeof (TestEffect));
        }
        catch (const std::bad_alloc&)
        {
            // A refused attempt rewinds the arena to empty.
            EXPECT_EQ (smallArena.get_bytes_used(), 0u) << bytes;
            // Every effect built before the refusal has also been destroyed.
            EXPECT_EQ (localLog.of (Call::Construct).size(), localLog.of (Call::Destroy).size()) << bytes;
            // This checks that some refusal happened after partial construction, so the rollback
            // path was really exercised.
            someEffectsWereBuiltBeforeARefusal |= localLog.of (Call::Construct).size() > 0;
        }
    }
    EXPECT_TRUE (fitted);
    EXPECT_TRUE (someEffectsWereBuiltBeforeARefusal);
}

TEST_F (ChainTest, PlacingInAnArenaTooSmallThrowsAndRewindsIt)
{
    // The sizes tried are an empty arena, room for the chain object only, and room for the chain
    // plus one effect with 40 bytes to spare. None of them fits.
    for (size_t bytes : { size_t { 0 }, sizeof (ThreeChain), sizeof (ThreeChain) + sizeof (TestEffect) + 40 })
    {
        ConstructionArena smallArena { bytes };
        EXPECT_THROW (ThreeChain::placeIn (smallArena, params[0], params[1], params[2]), std::bad_alloc) << bytes;
        EXPECT_EQ (smallArena.get_bytes_used(), 0u) << bytes;
    }
}

TEST_F (ChainTest, AnEffectWhoseConstructionThrowsLeavesNothingBuilt)
{
    // Effect 3 throws after effects 1 and 2 have already been built.
    params[2].throwOnConstruct = true;
    EXPECT_THROW ((ThreeChain { arena, params[0], params[1], params[2] }), std::runtime_error);
    EXPECT_EQ (arena.get_bytes_used(), 0u);
    EXPECT_EQ (log.of (Call::Construct).size(), 2u);
    // Both effects that were built are destroyed, and the arena is back at zero.
    EXPECT_EQ (log.of (Call::Destroy).size(), 2u);
}

TEST_F (ChainTest, AudioThreadCallsTakeNoHeapMemory)
{
    for (auto& p : params)
        p.scratchNeed = 256;
    ThreeChain chain { arena, params[0], params[1], params[2] };
    // The scratch arena is the reported need plus 16 bytes of alignment room, so processBlock gets
    // its memory from here and not from the heap.
    ConstructionArena scratchOwner { chain.prepareToPlay (48000.0, 64) + 16 };
    std::array<float, 64> samples {};

    vamba::test::AllocationCounter counter;
    chain.processBlock ({ samples.data(), 64 }, ScratchArena { scratchOwner });
    chain.reset();
    chain.updateParametersInactive();
    // Counting runs from the counter's creation up to here, and covers processBlock, reset and
    // updateParametersInactive.
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace fixed_voice_effects_chain_test

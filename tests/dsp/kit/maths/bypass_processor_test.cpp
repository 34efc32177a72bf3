/*
 * Tests the two-call BypassProcessor protocol: processBlockIn says whether the stage should run,
 * and when it does, the caller processes the block and then calls processBlockOut. runBlock stands
 * in for a stage that overwrites every sample with wetValue, so any output is visibly dry, wet, or
 * a ramp between them. A switch takes per-channel copies from the scratch arena for a one-block
 * crossfade; steady blocks take none, and with too small an arena the switch happens at once.
 */
#include "dsp/kit/maths/bypass_processor.h"
#include "framework/memory/arena_allocator.h"
#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace bypass_processor_test
{
constexpr int numSamples = 16;
// Distinct dry and wet constants make any mix of the two visible as an intermediate value.
constexpr float dryValue = 1.0f, wetValue = -3.0f;

/** Runs one block of constant dry input through the stage, "processing" it to a constant. */
std::vector<float> runBlock (chowdsp::BypassProcessor& bypass, bool on, chowdsp::ArenaAllocator<std::vector<std::byte>>& arena, bool* processed = nullptr)
{
    std::vector<float> block (numSamples, dryValue);
    const chowdsp::BufferView<float> view { block.data(), numSamples };
    // The frame is held for the whole block, covering processBlockOut as well as processBlockIn.
    const auto frame = arena.create_frame();
    const auto process = bypass.processBlockIn (view, on, arena);
    if (processed != nullptr)
        *processed = process;
    // processBlockOut is called only when processBlockIn asked for processing.
    if (process)
    {
        for (auto& sample : block)
            sample = wetValue;
        bypass.processBlockOut (view, on);
    }
    return block;
}

TEST (BypassProcessor, OffStaysUntouchedOnStaysProcessed)
{
    chowdsp::ArenaAllocator<std::vector<std::byte>> arena (1024);
    chowdsp::BypassProcessor bypass;

    bypass.reset (false);
    // Preset to true so the test sees it cleared.
    bool processed = true;
    EXPECT_EQ (runBlock (bypass, false, arena, &processed), std::vector<float> (numSamples, dryValue));
    EXPECT_FALSE (processed);

    bypass.reset (true);
    EXPECT_EQ (runBlock (bypass, true, arena, &processed), std::vector<float> (numSamples, wetValue));
    EXPECT_TRUE (processed);
}

TEST (BypassProcessor, SwitchingCrossFadesOneBlockThenSitsExactlyOnTheTarget)
{
    struct Case { bool from, to; float oldValue, newValue; };
    constexpr Case cases[] = { { false, true, dryValue, wetValue }, { true, false, wetValue, dryValue } };

    for (auto [from, to, oldValue, newValue] : cases)
    {
        chowdsp::ArenaAllocator<std::vector<std::byte>> arena (1024);
        chowdsp::BypassProcessor bypass;
        bypass.reset (from);

        const auto fade = runBlock (bypass, to, arena);
        for (int n = 0; n < numSamples; ++n)
        {
            // The ramp is n/16, so sample 0 is exactly the old value and sample 15 is only 15/16
            // of the way; at n = 8 going dry to wet, 1 + (-4)(0.5) = -1.
            const auto towardNew = (float) n / (float) numSamples;
            EXPECT_FLOAT_EQ (fade[(size_t) n], oldValue + (newValue - oldValue) * towardNew) << n;
        }
        EXPECT_EQ (fade.front(), oldValue);
        // After the fading block the processor already reports its new state.
        EXPECT_EQ (bypass.isOn(), to);

        const auto after = runBlock (bypass, to, arena);
        for (auto sample : after)
            EXPECT_EQ (sample, newValue);
    }
}

TEST (BypassProcessor, TakesItsCopiesFromTheScratchArenaOnlyWhenSwitching)
{
    chowdsp::ArenaAllocator<std::vector<std::byte>> arena (1024);
    chowdsp::BypassProcessor bypass;
    bypass.reset (false);

    std::vector<float> left (numSamples, dryValue), right (numSamples, dryValue);
    float* channels[] = { left.data(), right.data() };
    const chowdsp::BufferView<float> stereo { channels, 2, numSamples };

    vamba::test::AllocationCounter heap;
    EXPECT_TRUE (bypass.processBlockIn (stereo, true, arena));
    // Switching takes at least one copy per channel: 2 × 16 × 4 = 128 bytes.
    EXPECT_GE (arena.get_bytes_used(), 2 * numSamples * sizeof (float));
    bypass.processBlockOut (stereo, true);

    // Clearing the arena lets the next check start from zero bytes used.
    arena.clear();
    EXPECT_TRUE (bypass.processBlockIn (stereo, true, arena));
    EXPECT_EQ (arena.get_bytes_used(), 0u);
    // Neither call touched the heap.
    EXPECT_EQ (heap.count(), 0u);
}

TEST (BypassProcessor, SwitchesWithoutAFadeWhenTheArenaHasNoRoom)
{
    // 8 bytes cannot hold one channel's 64-byte copy, so the block comes out fully wet with no
    // fade.
    chowdsp::ArenaAllocator<std::vector<std::byte>> tiny (8);
    chowdsp::BypassProcessor bypass;
    bypass.reset (false);
    EXPECT_EQ (runBlock (bypass, true, tiny), std::vector<float> (numSamples, wetValue));
    EXPECT_TRUE (bypass.isOn());
}
} // namespace bypass_processor_test

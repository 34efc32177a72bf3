/*
 * Checks that the rack builds its reverb send inside the construction arena it is given. It also
 * checks that prepareForNewBlock carves a zeroed, 16-byte-aligned stereo send bus for each block
 * out of a scratch arena, clears the effect's has_input flag and makes no heap allocation. RackRig
 * declares the parameter tree, the arena and the rack in that order, so the rack is built after
 * the arena it draws from. A scratch arena too small for the bus yields a bus with no channels.
 */
#include <gtest/gtest.h>

#include "dsp/mix/send_effects_rack.h"
#include "dsp/effects/send_reverb.h"
#include "tests/support/alloc_counter.h"

#include <cstdint>
#include <memory>

namespace send_effects_rack_test
{
using namespace vamba::dsp;

struct RackRig
{
    chowdsp::ParamHolder root;
    SendEffectsParams params { &root };
    SendEffectsRack::ConstructionArena arena { 4400000 };
    SendEffectsRack rack { params, arena };
};

TEST (SendEffectsRack, PlacesTheReverbInTheConstructionArena)
{
    auto rig = std::make_unique<RackRig>();
    auto* effect = rig->rack.send_effects[0];
    // The first send slot must hold a ReverbSend; for any other SendEffect the dynamic_cast gives
    // nullptr.
    ASSERT_NE (dynamic_cast<ReverbSend*> (effect), nullptr);
    const auto* start = rig->arena.get_memory_resource().data();
    // Lying at or past the arena's first byte, with at least sizeof (ReverbSend) bytes reported
    // used, shows the reverb was placed in the arena.
    EXPECT_GE ((const std::byte*) effect, start);
    EXPECT_GE (rig->arena.get_bytes_used(), sizeof (ReverbSend));
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (effect) % 16, 0u);
}

TEST (SendEffectsRack, EveryBlockGivesAClearedStereoBusAndClearsHasInput)
{
    auto rig = std::make_unique<RackRig>();
    // Sized by scratch_bytes (512), the largest block tried below, so the smaller blocks must fit
    // in it too.
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { SendEffectsRack::scratch_bytes (512) };
    for (auto& b : scratch.get_memory_resource())
        b = std::byte { 0x7f }; // stale samples from an earlier block

    // An odd length such as 33 checks that the second channel still starts 16-byte aligned after
    // the first.
    for (const int numSamples : { 512, 33, 1 })
    {
        scratch.clear();
        auto* effect = rig->rack.send_effects[0];
        // Set beforehand so the test can see prepareForNewBlock reset it.
        effect->has_input = true;
        vamba::test::AllocationCounter counter;
        rig->rack.prepareForNewBlock (SendEffectsRack::ScratchArena { scratch }, numSamples);
        EXPECT_EQ (counter.count(), 0u);

        EXPECT_FALSE (effect->has_input);
        const auto& bus = effect->send_bus;
        ASSERT_EQ (bus.getNumChannels(), 2);
        ASSERT_EQ (bus.getNumSamples(), numSamples);
        EXPECT_NE (bus.getReadPointer (0), bus.getReadPointer (1));
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (reinterpret_cast<std::uintptr_t> (bus.getReadPointer (ch)) % 16, 0u);
            for (int n = 0; n < numSamples; ++n)
                ASSERT_EQ (bus.getReadPointer (ch)[n], 0.0f);
        }
        EXPECT_LE (scratch.get_bytes_used(), SendEffectsRack::scratch_bytes (512));
    }
}

TEST (SendEffectsRack, TooSmallAScratchArenaGivesAnEmptyBus)
{
    auto rig = std::make_unique<RackRig>();
    // 64 bytes cannot hold a 480-sample stereo float bus, which needs 2 × 480 × 4 = 3840 bytes.
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { 64 };
    rig->rack.prepareForNewBlock (SendEffectsRack::ScratchArena { scratch }, 480);
    EXPECT_EQ (rig->rack.send_effects[0]->send_bus.getNumChannels(), 0);
}
} // namespace send_effects_rack_test

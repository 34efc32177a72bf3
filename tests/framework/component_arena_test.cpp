/*
 * Tests an arena that places juce::Component objects in pre-allocated blocks, plus two holders
 * that build and destroy objects in place. Each probe appends its id to a shared vector when
 * destroyed, so a test checks destruction order and count by comparing that vector with an
 * expected sequence. The arena tests cover clear_all and the destructor, contiguous runs from
 * allocate_n, requests bigger than a block, keeping blocks after a clear, and alignment. Most
 * arena tests create a JUCE GUI initialiser before building components.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "framework/memory/component_arena.h"
#include "framework/memory/local_pointer.h"

namespace component_arena_test
{
using EditorArena = chowdsp::ComponentArena<65536, 300>;

// The log is borrowed by reference and written in the destructor, so each test declares the vector
// before the arena that will destroy the probes.
struct Probe : juce::Component
{
    Probe (std::vector<int>& destroyedLog, int probeId) : log (destroyedLog), id (probeId) {}
    ~Probe() override { log.push_back (id); }

    std::vector<int>& log;
    int id;
};

struct BigProbe : Probe
{
    using Probe::Probe;
    // At 70000 bytes this member alone exceeds a 65536-byte block, forcing the arena's path for
    // requests that do not fit a block.
    std::array<char, 70000> payload {};
};

// Builds an inclusive sequence, e.g. ids (2, 0, -1) gives 2, 1, 0. The loop stops only on reaching
// last + step exactly, so last must be reachable from first in whole steps.
std::vector<int> ids (int first, int last, int step)
{
    std::vector<int> out;
    for (int i = first; i != last + step; i += step)
        out.push_back (i);
    return out;
}

struct OrderCase
{
    int numComponents;
    bool newestFirst;
};

// Counts of 1 and 300 expect creation order; 301 and 450 expect reverse order.
constexpr OrderCase orderCases[] = { { 1, false }, { 300, false }, { 301, true }, { 450, true } };

TEST (ComponentArena, ClearAllDestroysEveryComponentOnceInListOrder)
{
    juce::ScopedJuceInitialiser_GUI gui;
    for (auto [numComponents, newestFirst] : orderCases)
    {
        std::vector<int> destroyed;
        {
            EditorArena arena;
            for (int i = 0; i < numComponents; ++i)
                arena.allocate<Probe> (destroyed, i);
            EXPECT_EQ (arena.get_num_components(), static_cast<size_t> (numComponents));

            arena.clear_all();
            EXPECT_EQ (arena.get_num_components(), 0u);
            // For 301, newestFirst holds and the expected log is 300, 299, ... 0.
            EXPECT_EQ (destroyed, newestFirst ? ids (numComponents - 1, 0, -1) : ids (0, numComponents - 1, 1)) << numComponents;
        }
        // The arena is gone here, so an unchanged size shows its destructor did not destroy the
        // already cleared components a second time.
        EXPECT_EQ (destroyed.size(), static_cast<size_t> (numComponents)) << "destroyed again by the arena's destructor";
    }
}

TEST (ComponentArena, DestructorDestroysWhatIsLeft)
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<int> destroyed;
    {
        EditorArena arena;
        arena.allocate<Probe> (destroyed, 7);
        arena.allocate<Probe> (destroyed, 8);
    }
    // Leftovers are destroyed in creation order.
    EXPECT_EQ (destroyed, (std::vector<int> { 7, 8 }));
}

TEST (ComponentArena, AllocateNBuildsOneContiguousRunInOrder)
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<int> destroyed;
    chowdsp::ComponentArena<8192, 32> arena;
    // Every element is built from the same arguments, so each of the five logs id 3.
    auto run = arena.allocate_n<Probe> (5, destroyed, 3);
    ASSERT_EQ (run.size(), 5u);
    for (size_t i = 1; i < run.size(); ++i)
        EXPECT_EQ (&run[i], &run[0] + i);
    EXPECT_EQ (arena.get_num_components(), 5u);
    arena.clear_all();
    EXPECT_EQ (destroyed, (std::vector<int> (5, 3)));
}

TEST (ComponentArena, LargeRequestGetsItsOwnAllocationUntilTheNextClear)
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<int> destroyed;
    EditorArena arena;
    auto* first = arena.allocate<Probe> (destroyed, 0);
    arena.allocate<BigProbe> (destroyed, 1);
    // The big probe cannot fit in the regular block, so the total must cover that block plus a
    // separate allocation at least as large as BigProbe.
    EXPECT_GE (arena.get_bytes_allocated(), 65536u + sizeof (BigProbe));
    EXPECT_GE (arena.get_bytes_used(), sizeof (BigProbe) + sizeof (Probe));

    arena.clear_all();
    EXPECT_EQ (destroyed, (std::vector<int> { 0, 1 }));
    // Clearing releases the separate allocation and keeps only the regular block.
    EXPECT_EQ (arena.get_bytes_allocated(), 65536u);
    EXPECT_EQ (arena.get_bytes_used(), 0u);

    // The next component starts again at the beginning of the first block.
    EXPECT_EQ (static_cast<void*> (arena.allocate<Probe> (destroyed, 2)), static_cast<void*> (first));
}

TEST (ComponentArena, BlocksStayUntilTheArenaIsDestroyed)
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<int> destroyed;
    chowdsp::ComponentArena<8192, 32> arena;
    // Two hundred probes need more than one 8192-byte block, as the next check asserts.
    for (int i = 0; i < 200; ++i)
        arena.allocate<Probe> (destroyed, i);
    const auto allocated = arena.get_bytes_allocated();
    EXPECT_GT (allocated, 8192u);

    arena.clear_all();
    // Unlike the oversized allocation, added blocks are kept by clear_all; only the used count
    // drops to zero.
    EXPECT_EQ (arena.get_bytes_allocated(), allocated);
    EXPECT_EQ (arena.get_bytes_used(), 0u);
}
// A plain polymorphic type, not a component: its virtual destructor logs 0, and a derived
// destructor logs before it.
struct Trigger
{
    explicit Trigger (std::vector<int>& destroyedLog) : log (destroyedLog) {}
    virtual ~Trigger() { log.push_back (0); }
    std::vector<int>& log;
};

struct WideTrigger : Trigger
{
    using Trigger::Trigger;
    ~WideTrigger() override { log.push_back (1); }
    // Makes WideTrigger need 16-byte alignment, which the LocalPointer test checks.
    alignas (16) float state[16] {};
};

// A component with an over-aligned member (an inline callable, a SIMD value) must land on its own
// alignment, also after an odd-sized neighbour and inside a contiguous run.
TEST (ComponentArena, EveryComponentLandsOnItsOwnAlignment)
{
    // An OddProbe is placed before each AlignedProbe so the aligned one follows a neighbour of a
    // different size rather than a 32-byte boundary.
    struct alignas (32) AlignedProbe : juce::Component
    {
        char bytes[3] {};
    };
    struct OddProbe : juce::Component
    {
        char bytes[5] {};
    };

    EditorArena arena;
    for (int i = 0; i < 4; ++i)
    {
        arena.allocate<OddProbe>();
        const auto* single = arena.allocate<AlignedProbe>();
        EXPECT_EQ (reinterpret_cast<uintptr_t> (single) % 32, 0u);
    }
    for (const auto& probe : arena.allocate_n<AlignedProbe> (3))
        EXPECT_EQ (reinterpret_cast<uintptr_t> (&probe) % 32, 0u);
}

TEST (LocalPointer, HoldsOneObjectInPlaceAndReplacesIt)
{
    std::vector<int> destroyed;
    {
        // The third argument matches the 16-byte alignment the test checks for the stored object.
        chowdsp::LocalPointer<Trigger, 144, 16> trigger;
        EXPECT_FALSE (trigger);
        // With no type given, emplace builds a Trigger.
        trigger.emplace (destroyed);
        // Emplacing a WideTrigger first destroys the stored Trigger, logging 0.
        auto* wide = trigger.emplace<WideTrigger> (destroyed);
        EXPECT_EQ (destroyed, (std::vector<int> { 0 })) << "emplacing destroys the previous object";
        EXPECT_EQ (trigger.get(), wide);
        EXPECT_TRUE (reinterpret_cast<std::uintptr_t> (wide) % 16 == 0);
    }
    // The first 0 is the replaced Trigger; at scope end the WideTrigger logs 1 and its Trigger
    // base logs 0.
    EXPECT_EQ (destroyed, (std::vector<int> { 0, 1, 0 }));
}

TEST (DestructiblePointer, DestroysInPlaceOnceAndFreesNothing)
{
    std::vector<int> destroyed;
    alignas (Trigger) std::byte storage[sizeof (Trigger)];
    // The object lives in stack bytes, so the pointer may only run its destructor; freeing that
    // memory would be invalid.
    chowdsp::DestructiblePointer<Trigger> pointer { new (storage) Trigger (destroyed) };
    pointer.destroy();
    EXPECT_FALSE (pointer);
    // The pointer is already empty, so a second destroy logs nothing.
    pointer.destroy();
    EXPECT_EQ (destroyed, (std::vector<int> { 0 }));
}
} // namespace component_arena_test

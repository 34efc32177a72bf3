/*
 * Exercises chowdsp::ArenaAllocator in two forms: one that owns a vector of bytes, and one that
 * holds a span over another arena's buffer or a caller's buffer. The tests check several things:
 * requests come back aligned and packed so the fill level ends at the last block, and a full arena
 * returns null without growing. Frames, rewind and clear hand memory back, and reset resizes and
 * zero-fills. Span handles share their owner's fill level without touching the heap.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/memory/arena_allocator.h"
#include "tests/support/alloc_counter.h"

namespace arena_allocator_test
{
using VectorArena = chowdsp::ArenaAllocator<std::vector<std::byte>>;
using SpanArena = chowdsp::ArenaAllocator<std::span<std::byte>>;

bool is_aligned (const void* p, size_t alignment)
{
    // Tests alignment through the address modulo the alignment, so an alignment of 1 always
    // passes.
    return reinterpret_cast<std::uintptr_t> (p) % alignment == 0;
}

struct Request
{
    size_t bytes;
    size_t alignment;
};

// Odd sizes are mixed with growing alignments, so most requests must skip padding past the end of
// the one before. For example, the 16-aligned request that follows the 3-byte one cannot start at
// offset 3.
constexpr Request mixedRequests[] = { { 3, 1 }, { 64, 16 }, { 5, 8 }, { 12, 4 }, { 128, 32 }, { 1, 1 }, { 40, 16 } };

TEST (ArenaAllocator, EveryRequestIsAlignedAndInsideTheBuffer)
{
    VectorArena arena { 4096 };
    const auto* begin = arena.get_memory_resource().data();
    for (auto [bytes, alignment] : mixedRequests)
    {
        auto* p = static_cast<std::byte*> (arena.allocate_bytes (bytes, alignment));
        ASSERT_NE (p, nullptr) << bytes;
        EXPECT_TRUE (is_aligned (p, alignment)) << bytes << " @ " << alignment;
        // The fill level must equal p's offset plus its size. This means padding goes before each
        // block and nothing after it is counted.
        EXPECT_EQ (static_cast<size_t> (p - begin) + bytes, arena.get_bytes_used());
    }

    // allocate<float> takes a count of floats, not bytes, together with the alignment.
    auto* samples = arena.allocate<float> (100, 16);
    EXPECT_TRUE (is_aligned (samples, 16));
}

TEST (ArenaAllocator, StartsZeroFilledAndEmpty)
{
    VectorArena arena { 256 };
    EXPECT_EQ (arena.get_bytes_used(), 0u);
    EXPECT_EQ (arena.get_total_num_bytes(), 256u);
    for (auto b : arena.get_memory_resource())
        EXPECT_EQ (b, std::byte { 0 });
}

TEST (ArenaAllocator, ARequestThatDoesNotFitYieldsNothingAndNeverGrows)
{
    VectorArena arena { 64 };
    ASSERT_NE (arena.allocate_bytes (48, 1), nullptr);
    const auto used = arena.get_bytes_used();

    // Of 64 bytes, 48 are used, so 32 more cannot fit. The request returns null and leaves the
    // fill level and size untouched, because this arena never grows.
    EXPECT_EQ (arena.allocate_bytes (32, 1), nullptr);
    EXPECT_EQ (arena.allocate<float> (1000, 16), nullptr);
    EXPECT_EQ (arena.get_bytes_used(), used);
    EXPECT_EQ (arena.get_total_num_bytes(), 64u);

    // What still fits is still served.
    EXPECT_NE (arena.allocate_bytes (64 - used, 1), nullptr);
    EXPECT_EQ (arena.get_bytes_used(), 64u);
    EXPECT_EQ (arena.allocate_bytes (1, 1), nullptr);

    // A default-constructed arena has no bytes at all, so even a 1-byte request is refused.
    VectorArena empty;
    EXPECT_EQ (empty.allocate_bytes (1, 1), nullptr);
}

TEST (ArenaAllocator, FramesAndMarksGiveMemoryBack)
{
    VectorArena arena { 1024 };
    arena.allocate_bytes (100, 1);
    {
        auto frame = arena.create_frame();
        arena.allocate<float> (32, 16);
        {
            auto inner = arena.create_frame();
            arena.allocate<float> (64, 16);
        }
        // The inner frame's 64 floats (256 bytes) must be gone by now. What remains is the 100
        // bytes, at most 16 bytes of padding, and the outer frame's 32 floats (128 bytes), so the
        // fill level stays below 245.
        EXPECT_LT (arena.get_bytes_used(), 100u + 16u + 32u * 4u + 1u);
        EXPECT_GT (arena.get_bytes_used(), 100u);
    }
    // Leaving the outer frame drops its floats too, back to the 100 bytes allocated before it.
    EXPECT_EQ (arena.get_bytes_used(), 100u);

    const auto mark = arena.get_bytes_used();
    arena.allocate_bytes (200, 8);
    arena.rewind (mark);
    EXPECT_EQ (arena.get_bytes_used(), mark);

    arena.clear();
    EXPECT_EQ (arena.get_bytes_used(), 0u);
}

TEST (ArenaAllocator, ResetResizesWithZeroBytesAndEmpties)
{
    VectorArena arena { 16 };
    auto* p = static_cast<std::byte*> (arena.allocate_bytes (16, 1));
    // The old 16 bytes are dirtied first, so the check below shows the bytes reset adds are zero
    // rather than leftovers.
    std::fill (p, p + 16, std::byte { 0xff });

    arena.reset (64);
    EXPECT_EQ (arena.get_bytes_used(), 0u);
    EXPECT_EQ (arena.get_total_num_bytes(), 64u);
    // Only offsets 16 to 63 are checked, because those are the bytes the old 16-byte buffer never
    // covered.
    for (size_t i = 16; i < 64; ++i)
        EXPECT_EQ (arena.get_memory_resource()[i], std::byte { 0 });

    arena.reset (8);
    EXPECT_EQ (arena.get_total_num_bytes(), 8u);
}

// The arena is taken by value, so any allocation made here happens through a copy of the handle.
void take_scratch (SpanArena scratch, size_t numFloats)
{
    scratch.allocate<float> (numFloats, 16);
}

TEST (ArenaAllocator, SpanHandlesShareTheOwnersFillLevel)
{
    VectorArena owner { 2048 };
    // The span handle sees the owner's whole 2048-byte buffer.
    SpanArena scratch { owner };
    EXPECT_EQ (scratch.get_total_num_bytes(), 2048u);

    // Counts heap allocations from here on; at the end the count must still be zero, so span
    // handles, frames and failed requests must all work without allocating.
    vamba::test::AllocationCounter allocations;
    take_scratch (scratch, 64); // a copy's allocation is seen by the caller and the owner
    const auto afterCallee = scratch.get_bytes_used();
    EXPECT_GE (afterCallee, 64u * sizeof (float));
    EXPECT_EQ (owner.get_bytes_used(), afterCallee);

    {
        auto frame = scratch.create_frame();
        take_scratch (scratch, 100);
        EXPECT_GT (owner.get_bytes_used(), afterCallee);
    }
    EXPECT_EQ (owner.get_bytes_used(), afterCallee);

    // A request far beyond the buffer returns null and leaves the owner's fill level where it was.
    EXPECT_EQ (scratch.allocate<float> (10000, 16), nullptr);
    EXPECT_EQ (owner.get_bytes_used(), afterCallee);

    scratch.clear();
    EXPECT_EQ (owner.get_bytes_used(), 0u);
    EXPECT_EQ (allocations.count(), 0u);

    std::vector<std::byte> buffer (128);
    size_t used = 0;
    // Over an external buffer, the arena keeps its fill level in the caller's `used` variable. The
    // first request starts at the buffer's first byte and moves `used` to 100.
    SpanArena external { buffer, used };
    EXPECT_EQ (external.allocate_bytes (100, 1), buffer.data());
    EXPECT_EQ (used, 100u);
}
} // namespace arena_allocator_test

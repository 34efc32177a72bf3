/*
 * Tests chowdsp::ChainedArenaAllocator, which hands out memory from a chain of fixed-size blocks.
 * A request that does not fit the current block moves on to a new block of the same size. A
 * request bigger than a block gets its own allocation, and the record of it is kept in the block.
 * Clear, frames and marks rewind across both blocks and large allocations. The tests follow the
 * block count, the large-allocation count, the total size and the fill level.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "framework/memory/chained_arena_allocator.h"

namespace chained_arena_allocator_test
{
bool is_aligned (const void* p, size_t alignment)
{
    return reinterpret_cast<std::uintptr_t> (p) % alignment == 0;
}

TEST (ChainedArenaAllocator, StartsWithOneAlignedBlock)
{
    chowdsp::ChainedArenaAllocator arena { 256 };
    EXPECT_EQ (arena.get_num_blocks(), 1u);
    EXPECT_EQ (arena.get_total_num_bytes(), 256u);
    EXPECT_EQ (arena.get_bytes_used(), 0u);
    // The block's first byte is 64-byte aligned even when the request asks for alignment 1.
    EXPECT_TRUE (is_aligned (arena.allocate_bytes (1, 1), 64));
}

struct Request
{
    size_t bytes;
    size_t alignment;
};

constexpr Request requests[] = { { 3, 1 }, { 16, 16 }, { 5, 8 }, { 40, 32 }, { 1, 1 }, { 64, 64 }, { 7, 2 } };

TEST (ChainedArenaAllocator, RequestsAreAligned)
{
    chowdsp::ChainedArenaAllocator arena { 128 };
    for (int round = 0; round < 4; ++round)
        for (auto [bytes, alignment] : requests)
            EXPECT_TRUE (is_aligned (arena.allocate_bytes (bytes, alignment), alignment)) << bytes << " @ " << alignment;
    // One round already needs 136 bytes plus padding, which is more than a 128-byte block, so the
    // chain must have grown.
    EXPECT_GT (arena.get_num_blocks(), 1u);
}

TEST (ChainedArenaAllocator, ChainsANewBlockWhenTheCurrentOneIsFull)
{
    chowdsp::ChainedArenaAllocator arena { 256 };
    auto* first = static_cast<std::byte*> (arena.allocate_bytes (200, 8));
    auto* second = static_cast<std::byte*> (arena.allocate_bytes (100, 8));
    EXPECT_EQ (arena.get_num_blocks(), 2u);
    // The second pointer lies outside the first block's 256 bytes.
    EXPECT_TRUE (second < first || second >= first + 256);
    EXPECT_EQ (arena.get_total_num_bytes(), 512u);
    // The fill level counts the 300 bytes requested, not the 56 bytes left unused at the end of
    // the first block.
    EXPECT_EQ (arena.get_bytes_used(), 300u);

    // A request of exactly the block size still comes from the chain.
    arena.allocate_bytes (256, 8);
    EXPECT_EQ (arena.get_num_blocks(), 3u);
    EXPECT_EQ (arena.get_num_large_allocations(), 0u);
}

struct LargeCase
{
    size_t bytes;
    size_t alignment;
    size_t recordedSize; // rounded up to the larger of the alignment and 8
};

// Worked examples: 1001 bytes at alignment 16 rounds to 1008, 257 bytes at alignment 1 rounds to a
// multiple of 8, giving 264, and 300 bytes at alignment 128 rounds to 384.
constexpr LargeCase largeCases[] = { { 1000, 8, 1000 }, { 1001, 16, 1008 }, { 257, 1, 264 }, { 300, 128, 384 } };

TEST (ChainedArenaAllocator, LargeRequestsGetTheirOwnAllocation)
{
    for (auto [bytes, alignment, recordedSize] : largeCases)
    {
        chowdsp::ChainedArenaAllocator arena { 256 };
        auto* p = arena.allocate_bytes (bytes, alignment);
        EXPECT_TRUE (is_aligned (p, std::max (alignment, size_t { 8 }))) << bytes;
        EXPECT_EQ (arena.get_num_blocks(), 1u);
        EXPECT_EQ (arena.get_num_large_allocations(), 1u);
        EXPECT_EQ (arena.get_total_num_bytes(), 256u + recordedSize) << bytes;
        // The record of the allocation is itself kept in the block.
        EXPECT_GE (arena.get_bytes_used(), recordedSize);
        // The fill level is the large size plus at most 64 bytes for the record kept in the block.
        EXPECT_LE (arena.get_bytes_used(), recordedSize + 64u);
    }
}

TEST (ChainedArenaAllocator, AnAlignmentNoBlockCanMeetBecomesALargeRequest)
{
    chowdsp::ChainedArenaAllocator arena { 256 };
    arena.allocate_bytes (8, 1);
    // 256 bytes at 128 alignment is handed out as a large allocation instead of a new block, and
    // it still comes back 128-aligned.
    auto* p = arena.allocate_bytes (256, 128);
    EXPECT_TRUE (is_aligned (p, 128));
    EXPECT_EQ (arena.get_num_large_allocations(), 1u);
}

TEST (ChainedArenaAllocator, ClearKeepsTheBlocksAndStartsAgainAtTheFirst)
{
    chowdsp::ChainedArenaAllocator arena { 256 };
    auto* first = arena.allocate_bytes (200, 8);
    arena.allocate_bytes (200, 8);
    // 5000 bytes exceeds the block size, so it becomes a large allocation instead of a third
    // block.
    arena.allocate_bytes (5000, 8);
    ASSERT_EQ (arena.get_num_blocks(), 2u);

    arena.clear();
    EXPECT_EQ (arena.get_num_large_allocations(), 0u);
    EXPECT_EQ (arena.get_num_blocks(), 2u);
    EXPECT_EQ (arena.get_total_num_bytes(), 512u);
    EXPECT_EQ (arena.get_bytes_used(), 0u);
    // After clear, the first request lands at the same address as before, at the start of the
    // first block.
    EXPECT_EQ (arena.allocate_bytes (200, 8), first);

    // The second block is reused, emptied, rather than a third one made.
    arena.allocate_bytes (200, 8);
    EXPECT_EQ (arena.get_num_blocks(), 2u);
    EXPECT_EQ (arena.get_bytes_used(), 400u);
}

TEST (ChainedArenaAllocator, FramesRewindAcrossBlocksAndLargeRequests)
{
    chowdsp::ChainedArenaAllocator arena { 256 };
    arena.allocate_bytes (100, 8);
    const auto used = arena.get_bytes_used();
    {
        auto frame = arena.create_frame();
        arena.allocate_bytes (200, 8);
        // The frame spans a move into the second block and a large allocation, and leaving it
        // frees the large allocation and restores the earlier fill level.
        arena.allocate_bytes (4000, 8);
        EXPECT_EQ (arena.get_num_large_allocations(), 1u);
    }
    EXPECT_EQ (arena.get_num_large_allocations(), 0u);
    EXPECT_EQ (arena.get_bytes_used(), used);

    const auto mark = arena.get_mark();
    auto* p = arena.allocate_bytes (16, 16);
    arena.rewind (mark);
    // Rewinding to the mark hands the same 16 bytes out again at the same address.
    EXPECT_EQ (arena.allocate_bytes (16, 16), p);
}
} // namespace chained_arena_allocator_test

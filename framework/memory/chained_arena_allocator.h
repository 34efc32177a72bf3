#pragma once

#include <cstddef>

namespace chowdsp
{
/** A growing bump allocator: fixed-size blocks chained as they fill up, and requests bigger
    than a block served by separate allocations that the arena keeps and frees. Memory lives
    until `clear` or a rewind gives it back; blocks themselves are kept for reuse until the
    allocator is destroyed. Message thread only. */
class ChainedArenaAllocator
{
public:
    /** Every block starts 64-byte aligned: headers first, then the usable bytes. */
    static constexpr size_t blockAlignment = 64;

    /** Creates the first block at once. */
    explicit ChainedArenaAllocator (size_t blockSizeBytes);
    ~ChainedArenaAllocator();

    ChainedArenaAllocator (const ChainedArenaAllocator&) = delete;
    ChainedArenaAllocator& operator= (const ChainedArenaAllocator&) = delete;

    /** Room for `numBytes` at `alignment` (a power of two). Requests up to the block size come
        from the chain (the next block is emptied and reused, or a new one is linked on);
        bigger ones get an allocation of their own. Throws std::bad_alloc when memory runs out. */
    void* allocate_bytes (size_t numBytes, size_t alignment = alignof (std::max_align_t));

    template <typename T>
    T* allocate (size_t count, size_t alignment = alignof (T))
    {
        return static_cast<T*> (allocate_bytes (count * sizeof (T), alignment));
    }

    /** Frees the separate allocations and makes the first block current and empty. */
    void clear() noexcept;
    void reset() noexcept { clear(); }

    struct Block;
    struct LargeAllocation;

    /** Where allocation stands: restoring it gives back everything taken since. */
    struct Mark
    {
        Block* block = nullptr;
        size_t blockBytesUsed = 0;
        LargeAllocation* largeAllocations = nullptr;
    };

    Mark get_mark() const noexcept;
    void rewind (Mark mark) noexcept;

    /** Rewinds the arena to where it stood when the frame was made. */
    class Frame
    {
    public:
        explicit Frame (ChainedArenaAllocator& a) noexcept : arena (a), mark (a.get_mark()) {}
        ~Frame() { arena.rewind (mark); }
        Frame (const Frame&) = delete;
        Frame& operator= (const Frame&) = delete;

    private:
        ChainedArenaAllocator& arena;
        const Mark mark;
    };

    [[nodiscard]] Frame create_frame() noexcept { return Frame { *this }; }

    size_t get_block_size() const noexcept { return blockSize; }
    size_t get_num_blocks() const noexcept { return numBlocks; }
    size_t get_num_large_allocations() const noexcept;

    /** Usable capacity of every block plus the size of every separate allocation. */
    size_t get_total_num_bytes() const noexcept;

    /** Bytes used in the blocks up to the current one plus every separate allocation. */
    size_t get_bytes_used() const noexcept;

private:
    Block* create_block();
    void* allocate_from_blocks (size_t numBytes, size_t alignment);
    void* allocate_large (size_t numBytes, size_t alignment);
    void free_large_allocations_until (LargeAllocation* stop) noexcept;

    Block* firstBlock = nullptr;
    size_t numBlocks = 0;
    Block* currentBlock = nullptr;
    size_t blockSize = 0;
    LargeAllocation* largeAllocations = nullptr;
};
} // namespace chowdsp

/*
 * Bump-allocates memory from a singly linked chain of 64-byte-aligned blocks, each a padded header
 * followed by its usable bytes. Requests bigger than the block size, or that alignment padding
 * keeps from fitting, get their own aligned operator new allocation instead. Each such allocation
 * is tracked by a record that is itself bump-allocated from the chain, and the records form a
 * newest-first list. Clearing and rewinding first free the separate allocations newer than the
 * target, then move the current block back. Blocks past it keep stale fill counts until the chain
 * reaches them again, and only the destructor frees blocks.
 */
#include "framework/memory/chained_arena_allocator.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace chowdsp
{
// Header placed at the start of each block's own allocation; data points headerSize bytes past it,
// and bytesUsed is the offset just past the last bump.
struct ChainedArenaAllocator::Block
{
    std::byte* data;
    size_t capacity;
    size_t bytesUsed;
    Block* next;
};

// Record for one separate allocation, stored inside block memory; next points to the previously
// made record.
struct ChainedArenaAllocator::LargeAllocation
{
    void* pointer;
    size_t size;
    size_t alignment;
    LargeAllocation* next;
};

namespace
{
    // The header is padded so the usable bytes keep the block's 64-byte alignment.
    constexpr size_t headerSize = (sizeof (ChainedArenaAllocator::Block) + ChainedArenaAllocator::blockAlignment - 1)
                                  & ~(ChainedArenaAllocator::blockAlignment - 1);

    size_t normalise_alignment (size_t alignment) noexcept { return alignment == 0 ? 1 : alignment; }

    void* bump (ChainedArenaAllocator::Block& block, size_t numBytes, size_t alignment) noexcept
    {
        const auto base = reinterpret_cast<std::uintptr_t> (block.data);
        // Rounds the first free address up to the alignment, e.g. with bytesUsed 10 and alignment
        // 16 the offset becomes 16, and an 8-byte request leaves bytesUsed at 24.
        const auto aligned = (base + block.bytesUsed + alignment - 1) & ~(static_cast<std::uintptr_t> (alignment) - 1);
        const auto offset = static_cast<size_t> (aligned - base);
        // The first test keeps capacity - offset from wrapping below zero.
        if (offset > block.capacity || numBytes > block.capacity - offset)
            return nullptr;
        block.bytesUsed = offset + numBytes;
        return block.data + offset;
    }
} // namespace

ChainedArenaAllocator::ChainedArenaAllocator (size_t blockSizeBytes) : blockSize (blockSizeBytes)
{
    firstBlock = currentBlock = create_block();
    numBlocks = 1;
}

ChainedArenaAllocator::~ChainedArenaAllocator()
{
    free_large_allocations_until (nullptr);
    for (auto* block = firstBlock; block != nullptr;)
    {
        auto* next = block->next;
        // The block was built with placement new inside raw aligned memory, so it is destroyed in
        // place and freed with the aligned delete that matches create_block's new.
        block->~Block();
        ::operator delete (static_cast<void*> (block), std::align_val_t { blockAlignment });
        block = next;
    }
}

ChainedArenaAllocator::Block* ChainedArenaAllocator::create_block()
{
    // A block always has room for one large-allocation record, however small the block size.
    const auto capacity = std::max (blockSize, sizeof (LargeAllocation));
    auto* memory = static_cast<std::byte*> (::operator new (headerSize + capacity, std::align_val_t { blockAlignment }));
    return new (memory) Block { memory + headerSize, capacity, 0, nullptr };
}

void* ChainedArenaAllocator::allocate_bytes (size_t numBytes, size_t alignment)
{
    alignment = normalise_alignment (alignment);
    // A request no bigger than a block can still fail in the chain when its alignment padding
    // cannot fit; it then falls through to a separate allocation.
    if (numBytes <= blockSize)
        if (auto* result = allocate_from_blocks (numBytes, alignment))
            return result;
    return allocate_large (numBytes, alignment);
}

void* ChainedArenaAllocator::allocate_from_blocks (size_t numBytes, size_t alignment)
{
    // An alignment above the block's own may need padding even in an empty block; a request
    // that could never fit one goes to a separate allocation instead of looping for ever.
    const auto worstPadding = alignment > blockAlignment ? alignment - blockAlignment : 0;
    // For example, alignment 256 gives 192 bytes of worst padding, so 900 bytes in a 1024-byte
    // block fail here.
    if (numBytes + worstPadding > currentBlock->capacity)
        return nullptr;

    for (;;)
    {
        if (auto* result = bump (*currentBlock, numBytes, alignment))
            return result;

        if (currentBlock->next != nullptr)
        {
            currentBlock = currentBlock->next;
            // A reused block still holds the fill count from before a clear or rewind, so it is
            // emptied on entry.
            currentBlock->bytesUsed = 0;
        }
        else
        {
            auto* block = create_block();
            currentBlock->next = block;
            currentBlock = block;
            ++numBlocks;
        }
    }
}

void* ChainedArenaAllocator::allocate_large (size_t numBytes, size_t alignment)
{
    alignment = std::max (alignment, size_t { 8 });
    // Rounds the size up to the alignment, e.g. 100 bytes at alignment 8 become 104.
    const auto size = (numBytes + alignment - 1) & ~(alignment - 1);
    auto* record = static_cast<LargeAllocation*> (allocate_from_blocks (sizeof (LargeAllocation), alignof (LargeAllocation)));
    auto* pointer = ::operator new (size, std::align_val_t { alignment });
    largeAllocations = new (record) LargeAllocation { pointer, size, alignment, largeAllocations };
    return pointer;
}

void ChainedArenaAllocator::free_large_allocations_until (LargeAllocation* stop) noexcept
{
    // Walks newest first and stops at the mark's head, so records older than the mark and their
    // memory survive.
    while (largeAllocations != nullptr && largeAllocations != stop)
    {
        auto* record = largeAllocations;
        largeAllocations = record->next;
        ::operator delete (record->pointer, std::align_val_t { record->alignment });
    }
}

void ChainedArenaAllocator::clear() noexcept
{
    free_large_allocations_until (nullptr);
    // Later blocks keep stale counts; get_bytes_used never reads past the current block, and the
    // chain zeroes them when it moves on.
    currentBlock = firstBlock;
    currentBlock->bytesUsed = 0;
}

ChainedArenaAllocator::Mark ChainedArenaAllocator::get_mark() const noexcept
{
    // Records the current block and its fill count, plus the newest separate allocation, so rewind
    // can drop everything made after this call.
    return { currentBlock, currentBlock->bytesUsed, largeAllocations };
}

void ChainedArenaAllocator::rewind (Mark mark) noexcept
{
    // The records live in the blocks being rewound: free what they point at first.
    free_large_allocations_until (mark.largeAllocations);
    // A default Mark has a null block and is treated as the first block, empty.
    currentBlock = mark.block != nullptr ? mark.block : firstBlock;
    currentBlock->bytesUsed = mark.block != nullptr ? mark.blockBytesUsed : 0;
}

size_t ChainedArenaAllocator::get_num_large_allocations() const noexcept
{
    size_t count = 0;
    for (auto* record = largeAllocations; record != nullptr; record = record->next)
        ++count;
    return count;
}

size_t ChainedArenaAllocator::get_total_num_bytes() const noexcept
{
    size_t total = 0;
    for (auto* block = firstBlock; block != nullptr; block = block->next)
        total += block->capacity;
    for (auto* record = largeAllocations; record != nullptr; record = record->next)
        total += record->size;
    return total;
}

size_t ChainedArenaAllocator::get_bytes_used() const noexcept
{
    size_t used = 0;
    for (auto* block = firstBlock; block != nullptr; block = block->next)
    {
        // Blocks after the current one are skipped because their counts are stale.
        used += block->bytesUsed;
        if (block == currentBlock)
            break;
    }
    for (auto* record = largeAllocations; record != nullptr; record = record->next)
        used += record->size;
    return used;
}
} // namespace chowdsp

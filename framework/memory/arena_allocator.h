#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace chowdsp
{
namespace arena_detail
{
    /** Bump `bytesUsed` past `numBytes` at the next address that is a multiple of `alignment`
        (a power of two). Returns null and leaves `bytesUsed` alone when the request does not
        fit: a fixed arena never grows, so callers size it up front. */
    inline void* bump (std::byte* data, size_t capacity, size_t& bytesUsed, size_t numBytes, size_t alignment) noexcept
    {
        if (data == nullptr)
            return nullptr;
        if (alignment == 0)
            alignment = 1;

        const auto base = reinterpret_cast<std::uintptr_t> (data);
        const auto aligned = (base + bytesUsed + alignment - 1) & ~(static_cast<std::uintptr_t> (alignment) - 1);
        const auto offset = static_cast<size_t> (aligned - base);
        if (offset > capacity || numBytes > capacity - offset)
            return nullptr;

        bytesUsed = offset + numBytes;
        return data + offset;
    }
} // namespace arena_detail

/** Rewinds an arena's fill level to what it was when the frame was made.
    Temporary buffers taken inside the frame's scope are given back when it ends. */
class ArenaFrame
{
public:
    explicit ArenaFrame (size_t& counter) noexcept : bytesUsed (counter), mark (counter) {}
    ~ArenaFrame() { bytesUsed = mark; }

    ArenaFrame (const ArenaFrame&) = delete;
    ArenaFrame& operator= (const ArenaFrame&) = delete;

private:
    size_t& bytesUsed;
    const size_t mark;
};

template <typename MemoryResourceType>
class ArenaAllocator;

/** A bump allocator over a byte buffer it owns. The buffer is sized once (construction or
    `reset`) and never grows: a request that does not fit yields null. Construction-time objects
    and per-block scratch memory come from such arenas. */
template <>
class ArenaAllocator<std::vector<std::byte>>
{
public:
    explicit ArenaAllocator (size_t numBytes = 0) : memory (numBytes, std::byte {}) {}

    ArenaAllocator (const ArenaAllocator&) = delete;
    ArenaAllocator& operator= (const ArenaAllocator&) = delete;
    ArenaAllocator (ArenaAllocator&&) noexcept = default;
    ArenaAllocator& operator= (ArenaAllocator&&) noexcept = default;

    /** Resizes the buffer (new bytes are zero) and empties the arena. Not for the audio thread. */
    void reset (size_t newNumBytes)
    {
        bytesUsed = 0;
        memory.resize (newNumBytes, std::byte {});
    }

    /** Room for `numBytes` at `alignment` (a power of two), or null when it does not fit. */
    void* allocate_bytes (size_t numBytes, size_t alignment = alignof (std::max_align_t)) noexcept
    {
        return arena_detail::bump (memory.data(), memory.size(), bytesUsed, numBytes, alignment);
    }

    /** Uninitialised room for `count` objects of T; sample buffers ask for 16-byte alignment. */
    template <typename T>
    T* allocate (size_t count, size_t alignment = alignof (T)) noexcept
    {
        return static_cast<T*> (allocate_bytes (count * sizeof (T), alignment));
    }

    /** Forgets every allocation; the bytes are left as they are. */
    void clear() noexcept { bytesUsed = 0; }

    size_t get_bytes_used() const noexcept { return bytesUsed; }
    size_t get_total_num_bytes() const noexcept { return memory.size(); }

    /** Rewinds the fill level to a value read earlier from `get_bytes_used`. */
    void rewind (size_t mark) noexcept { bytesUsed = mark; }

    /** A scope that rewinds the arena to its present fill level when it ends. */
    [[nodiscard]] ArenaFrame create_frame() noexcept { return ArenaFrame { bytesUsed }; }

    std::vector<std::byte>& get_memory_resource() noexcept { return memory; }

    /** The fill level shared with span-backed handles made from this arena. */
    size_t& get_bytes_used_counter() noexcept { return bytesUsed; }

private:
    std::vector<std::byte> memory;
    size_t bytesUsed = 0;
};

/** A handle onto someone else's byte buffer and fill level, passed by value into DSP calls.
    Every copy shares the owner's fill level, so what a callee takes is visible to the caller
    and a frame made anywhere gives the memory back to everybody. */
template <>
class ArenaAllocator<std::span<std::byte>>
{
public:
    ArenaAllocator (std::span<std::byte> buffer, size_t& sharedBytesUsed) noexcept
        : memory (buffer), bytesUsed (&sharedBytesUsed)
    {
    }

    /** Wraps the whole buffer of an owning arena, sharing its fill level. */
    explicit ArenaAllocator (ArenaAllocator<std::vector<std::byte>>& owner) noexcept
        : memory (owner.get_memory_resource()), bytesUsed (&owner.get_bytes_used_counter())
    {
    }

    void* allocate_bytes (size_t numBytes, size_t alignment = alignof (std::max_align_t)) noexcept
    {
        return arena_detail::bump (memory.data(), memory.size(), *bytesUsed, numBytes, alignment);
    }

    template <typename T>
    T* allocate (size_t count, size_t alignment = alignof (T)) noexcept
    {
        return static_cast<T*> (allocate_bytes (count * sizeof (T), alignment));
    }

    void clear() noexcept { *bytesUsed = 0; }

    size_t get_bytes_used() const noexcept { return *bytesUsed; }
    size_t get_total_num_bytes() const noexcept { return memory.size(); }

    void rewind (size_t mark) noexcept { *bytesUsed = mark; }

    [[nodiscard]] ArenaFrame create_frame() const noexcept { return ArenaFrame { *bytesUsed }; }

    std::span<std::byte> get_memory_resource() const noexcept { return memory; }

private:
    std::span<std::byte> memory;
    size_t* bytesUsed;
};
} // namespace chowdsp

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <span>
#include <type_traits>

#include "framework/memory/chained_arena_allocator.h"
#include "framework/memory/destructible_pointer.h"
#include "framework/memory/small_vector.h"

namespace chowdsp
{
/** Builds components in chained memory blocks and remembers each one, so that one call
    (`clear_all`, also run by the destructor) destroys them all. Components are never deleted
    one by one and their parents must not delete them. Message thread only. */
template <size_t BlockSize, size_t ListCapacity>
class ComponentArena
{
public:
    ComponentArena() : memory (BlockSize) {}
    ~ComponentArena() { clear_all(); }

    ComponentArena (const ComponentArena&) = delete;
    ComponentArena& operator= (const ComponentArena&) = delete;

    /** Builds one T from the arguments in the arena and registers it for destruction. */
    template <typename T, typename... Args>
    T* allocate (Args&&... args)
    {
        static_assert (std::is_base_of_v<juce::Component, T>);
        auto* component = new (memory.allocate_bytes (sizeof (T), alignment_of<T>())) T (std::forward<Args> (args)...);
        components.emplace_back (component);
        return component;
    }

    /** Builds `count` Ts, each from the same arguments, in one contiguous run; each is
        registered right after it is built. */
    template <typename T, typename... Args>
    std::span<T> allocate_n (size_t count, Args&&... args)
    {
        static_assert (std::is_base_of_v<juce::Component, T>);
        auto* run = static_cast<T*> (memory.allocate_bytes (count * sizeof (T), alignment_of<T>()));
        for (size_t i = 0; i < count; ++i)
            components.emplace_back (new (run + i) T (args...));
        return { run, count };
    }

    /** Destroys every component (in creation order while the list is inline, newest first once
        it has grown past the inline capacity), frees the separate allocations and makes the
        first block current and empty again. No block is released. */
    void clear_all()
    {
        if (components.is_using_vector())
        {
            for (auto i = components.size(); i > 0; --i)
                components[i - 1].destroy();
        }
        else
        {
            for (auto& component : components)
                component.destroy();
        }
        components.clear();
        memory.clear();
    }

    /** For memory that is not a registered component (the waveform previews' voice copies, which
        their owners destroy in place); rewind it with a mark or a frame. */
    ChainedArenaAllocator& get_allocator() noexcept { return memory; }

    size_t get_num_components() const noexcept { return components.size(); }
    size_t get_bytes_allocated() const noexcept { return memory.get_total_num_bytes(); }
    size_t get_bytes_used() const noexcept { return memory.get_bytes_used(); }

private:
    /** A component's own alignment (members such as SIMD values or inline callables may need 16
        or more), and at least a pointer's. */
    template <typename T>
    static constexpr size_t alignment_of()
    {
        return alignof (T) > alignof (void*) ? alignof (T) : alignof (void*);
    }

    ChainedArenaAllocator memory;
    SmallVector<DestructiblePointer<juce::Component>, ListCapacity> components;
};
} // namespace chowdsp

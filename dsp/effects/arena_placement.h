#pragma once

#include "dsp/effects/arenas.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace vamba::dsp
{
/** Builds one T in a construction arena, at `alignment` or T's own, whichever is stricter.

    An arena too small for the object is a sizing fault of its owner; building into the null
    the arena gives back would corrupt memory, so this throws std::bad_alloc instead (only ever
    on the message thread, while the owner is being built). If T's constructor throws, the
    arena's fill level is put back. The object is never freed: whoever holds it runs its
    destructor in place. */
template <typename T, typename... Args>
T* constructInArena (ConstructionArena& arena, size_t alignment, Args&&... args)
{
    const auto mark = arena.get_bytes_used();
    void* memory = arena.allocate_bytes (sizeof (T), std::max (alignment, alignof (T)));
    if (memory == nullptr)
        throw std::bad_alloc {};

    try
    {
        return new (memory) T (std::forward<Args> (args)...);
    }
    catch (...)
    {
        arena.rewind (mark);
        throw;
    }
}
} // namespace vamba::dsp

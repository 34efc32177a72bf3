#pragma once

#include "framework/memory/arena_allocator.h"

#include <cstddef>
#include <span>
#include <vector>

namespace vamba::dsp
{
/** Owns its bytes: voices, effect chains and their effects are built in one while their owner is
    constructed, and stay there for the owner's life. */
using ConstructionArena = chowdsp::ArenaAllocator<std::vector<std::byte>>;

/** A handle on someone else's bytes and fill level, passed by value into every block call: the
    per-block temporary buffers come from it, never from the heap. */
using ScratchArena = chowdsp::ArenaAllocator<std::span<std::byte>>;
} // namespace vamba::dsp

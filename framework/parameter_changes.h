#pragma once

#include <atomic>
#include <cstdint>

namespace chowdsp
{
/** Counts the changes of every parameter in the process: each value a float, switch or choice
    parameter takes and each modulation offset a host sends. A reader that finds the count it saw
    before knows, in one load, that no parameter has moved since, so work that only follows the
    knobs (a silent voice's upkeep) can wait for the next change.

    The humaniser's per-hit offsets are not counted: they belong to one voice, which marks its own
    upkeep due when it draws them. The count wraps around; only equality means anything. Any
    thread, lock-free. */
class ParameterChanges
{
public:
    /** Raised after the new value is stored, so a reader that sees the new count reads the new value. */
    static void note() noexcept { counter.fetch_add (1, std::memory_order_release); }

    static std::uint32_t count() noexcept { return counter.load (std::memory_order_acquire); }

private:
    static inline std::atomic<std::uint32_t> counter { 0 };
};

/** One reader's view of the count: `moved` says whether any parameter changed since it last said
    so, and takes the new count. It says so at its first call and after `forget`, so work that
    follows the knobs runs at least once. Owned by one thread. */
class ParameterChangeWatch
{
public:
    bool moved() noexcept
    {
        const auto now = ParameterChanges::count();
        if (following && now == seen)
            return false;
        following = true;
        seen = now;
        return true;
    }

    void forget() noexcept { following = false; }

private:
    std::uint32_t seen = 0;
    bool following = false;
};
} // namespace chowdsp

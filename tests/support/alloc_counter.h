#pragma once

#include <cstdint>

/** Counts the heap allocations a thread makes, so a test can prove that a block of code takes no
    memory from the heap (the rule of the audio thread).

    The global operator new and delete of every test executable are replaced (alloc_counter.cpp) by
    malloc/free-based versions that bump per-thread counters. Only the calling thread's own
    allocations are seen: other threads never disturb a measurement.

        vamba::test::AllocationCounter counter;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (counter.count(), 0u);
*/
namespace vamba::test
{
/** Allocations made on the calling thread since it started (every form of operator new). */
std::uint64_t thread_allocations() noexcept;

/** Deallocations of non-null pointers made on the calling thread since it started. */
std::uint64_t thread_deallocations() noexcept;

/** Measures the calling thread's allocations from its construction (or the last reset) on.
    Use it on the thread that made it. */
class AllocationCounter
{
public:
    AllocationCounter() noexcept { reset(); }

    /** Heap allocations made on this thread since the start point. */
    std::uint64_t count() const noexcept { return thread_allocations() - allocationsAtStart; }

    /** Heap deallocations made on this thread since the start point. */
    std::uint64_t frees() const noexcept { return thread_deallocations() - deallocationsAtStart; }

    /** Makes now the start point. */
    void reset() noexcept
    {
        allocationsAtStart = thread_allocations();
        deallocationsAtStart = thread_deallocations();
    }

private:
    std::uint64_t allocationsAtStart = 0, deallocationsAtStart = 0;
};
} // namespace vamba::test

/*
 * Checks that the test allocation counter sees each form of operator new on the thread that owns
 * it, and matches every allocation with a free. It also checks that aligned new keeps 64-byte
 * alignment, and that another thread's allocations stay out of this thread's count. Each case runs
 * inside a fresh counter. escape stops the compiler from removing the allocations being measured.
 */
#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace alloc_counter_test
{
/** Hides a pointer from the optimiser, which may otherwise drop a new/delete pair altogether. */
template <typename T>
T* escape (T* p)
{
    // The empty asm reads and may change p and clobbers memory, so the compiler must assume the
    // pointer is used and keep the allocation.
    asm volatile ("" : "+r"(p) : : "memory");
    return p;
}

// An alignment of 64 is above the usual default new alignment, so new Wide goes through the
// aligned operator new overloads.
struct alignas (64) Wide
{
    float lanes[16];
};

TEST (AllocationCounter, CountsEveryFormOfNewOnThisThread)
{
    struct Case
    {
        const char* what;
        void (*run)();
        std::uint64_t allocations;
    };
    const Case cases[] = {
        { "nothing", [] {}, 0 },
        { "stack work", [] { int a[64] {}; a[3] = 1; escape (a); }, 0 },
        { "new", [] { delete escape (new int (3)); }, 1 },
        { "new[]", [] { delete[] escape (new float[100]); }, 1 },
        { "nothrow new", [] { delete escape (new (std::nothrow) int); }, 1 },
        { "aligned new", [] { delete escape (new Wide); }, 1 },
        { "aligned new[]", [] { delete[] escape (new Wide[3]); }, 1 },
        { "make_unique", [] { auto p = std::make_unique<double> (1.0); escape (p.get()); }, 1 },
        { "vector growth", [] {
              std::vector<int> v;
              // reserve makes one allocation, and the fifth push_back grows the storage: 2
              // allocations. The old buffer and then the final one are freed, which gives 2 frees.
              v.reserve (4);
              for (int i = 0; i < 5; ++i)
                  v.push_back (i); // the fifth element grows the storage once more
              escape (v.data());
          }, 2 },
    };

    for (const auto& c : cases)
    {
        vamba::test::AllocationCounter counter;
        c.run();
        const auto allocations = counter.count(), frees = counter.frees(); // before gtest allocates
        EXPECT_EQ (allocations, c.allocations) << c.what;
        // Every case frees what it allocates, so the expected frees equal the expected
        // allocations.
        EXPECT_EQ (frees, c.allocations) << c.what;
    }
}

TEST (AllocationCounter, AlignedNewHonoursTheAlignment)
{
    auto p = std::make_unique<Wide>();
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (p.get()) % 64, 0u);
}

TEST (AllocationCounter, IgnoresOtherThreads)
{
    std::atomic<bool> go { false }, done { false };
    std::uint64_t seenThere = 0;
    // The thread waits for go, so its start-up work happens before this thread's counter exists.
    std::thread other ([&] {
        while (! go.load())
            std::this_thread::yield();
        vamba::test::AllocationCounter there;
        std::vector<std::unique_ptr<int>> v;
        for (int i = 0; i < 50; ++i)
            v.push_back (std::make_unique<int> (i));
        seenThere = there.count();
        done = true;
    });

    // Starting the thread allocates here; the measurement begins once it runs.
    vamba::test::AllocationCounter counter;
    go = true;
    while (! done.load())
        std::this_thread::yield();
    // Read while the other thread is finished but not yet joined, so only this thread's idle
    // waiting is measured.
    EXPECT_EQ (counter.count(), 0u);
    other.join();
    // At least 50: one per int, plus the vector's own growth allocations.
    EXPECT_GE (seenThere, 50u);
}
} // namespace alloc_counter_test

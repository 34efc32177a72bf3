#include "tests/support/alloc_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// Replacements for every form of the global allocation functions, counting per thread.
// The counters are plain thread-locals with constant initialisation: no guard, no lock.
// Under AddressSanitizer these replace its own operator new; every block still comes from its
// malloc, so overflows, use after free and leaks are caught, but a new[] freed by delete is not.
// Under ThreadSanitizer they replace its operator new too (its runtime is linked for that in
// cmake/Sanitizers.cmake), and its malloc still sees every block.

namespace
{
thread_local std::uint64_t allocations = 0;
thread_local std::uint64_t deallocations = 0;

void* allocate (std::size_t size, std::size_t alignment, bool throwOnFailure)
{
    ++allocations;
    if (size == 0)
        size = 1; // every allocation yields a distinct pointer

    for (;;)
    {
        void* p = nullptr;
        if (alignment <= alignof (std::max_align_t))
            p = std::malloc (size);
        else if (posix_memalign (&p, alignment, size) != 0)
            p = nullptr;

        if (p != nullptr)
            return p;

        if (auto handler = std::get_new_handler())
        {
            if (! throwOnFailure)
            {
                try
                {
                    handler();
                }
                catch (...)
                {
                    return nullptr;
                }
            }
            else
            {
                handler();
            }
        }
        else if (throwOnFailure)
        {
            throw std::bad_alloc();
        }
        else
        {
            return nullptr;
        }
    }
}

void release (void* p) noexcept
{
    if (p == nullptr)
        return;
    ++deallocations;
    std::free (p);
}

constexpr std::size_t plain = 0;
std::size_t aligned (std::align_val_t a) { return static_cast<std::size_t> (a); }
} // namespace

namespace vamba::test
{
std::uint64_t thread_allocations() noexcept { return allocations; }
std::uint64_t thread_deallocations() noexcept { return deallocations; }
} // namespace vamba::test

void* operator new (std::size_t size) { return allocate (size, plain, true); }
void* operator new[] (std::size_t size) { return allocate (size, plain, true); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, plain, false); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size, plain, false); }
void* operator new (std::size_t size, std::align_val_t a) { return allocate (size, aligned (a), true); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocate (size, aligned (a), true); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate (size, aligned (a), false); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate (size, aligned (a), false); }

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }

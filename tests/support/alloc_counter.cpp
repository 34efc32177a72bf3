#include "tests/support/alloc_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// Replacements for every form of the global allocation functions, counting per thread.
// The counters are plain thread-locals with constant initialisation: no guard, no lock.
// Under AddressSanitizer these replace its own operator new; every block still comes from its
// malloc, so overflows, use after free and leaks are caught, but a new[] freed by delete is not.
// Clang's ThreadSanitizer links its operator new statically, so no replacement can stand beside
// it: there the counters are bumped by the sanitizer's allocation hooks instead, which see every
// heap block, from operator new and malloc alike.

#if defined(__has_feature)
    #if __has_feature(thread_sanitizer)
        #define VAMBA_ALLOC_COUNTER_HOOKS 1
    #endif
#endif

#ifdef VAMBA_ALLOC_COUNTER_HOOKS
    #include <sanitizer/allocator_interface.h>
#endif

namespace
{
thread_local std::uint64_t allocations = 0;
thread_local std::uint64_t deallocations = 0;
} // namespace

namespace vamba::test
{
std::uint64_t thread_allocations() noexcept { return allocations; }
std::uint64_t thread_deallocations() noexcept { return deallocations; }
} // namespace vamba::test

#ifdef VAMBA_ALLOC_COUNTER_HOOKS

namespace
{
void count_allocation (const volatile void*, std::size_t) { ++allocations; }
void count_release (const volatile void*) { ++deallocations; }

// Installed before main, with the test support's other statics.
[[maybe_unused]] const int hooks_installed = __sanitizer_install_malloc_and_free_hooks (count_allocation, count_release);
} // namespace

#else

namespace
{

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

#endif

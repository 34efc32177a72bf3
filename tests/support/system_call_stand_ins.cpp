#include "tests/support/system_call_stand_ins.h"

#include <atomic>

// The linker sends every call of these system calls from the program's and the tests' objects to
// the "__wrap_" functions below, and "__real_" and the name to the C library's own. The names come
// from tests/CMakeLists.txt, which links with the same ones; a name that no longer matches leaves
// "__real_" undefined and fails the link.
int real_fchmod (int fd, mode_t mode) __asm__ ("__real_" VAMBA_FCHMOD_SYMBOL);
int wrapped_fchmod (int fd, mode_t mode) __asm__ ("__wrap_" VAMBA_FCHMOD_SYMBOL);
int real_rename_call (const char* from, const char* to) __asm__ ("__real_" VAMBA_RENAME_SYMBOL);
int wrapped_rename (const char* from, const char* to) __asm__ ("__wrap_" VAMBA_RENAME_SYMBOL);

namespace
{
std::atomic<vamba::test::FchmodStandIn> fchmod_stand_in { nullptr };
std::atomic<vamba::test::RenameStandIn> rename_stand_in { nullptr };
} // namespace

int wrapped_fchmod (int fd, mode_t mode)
{
    const auto standIn = fchmod_stand_in.load();
    return standIn != nullptr ? standIn (fd, mode) : real_fchmod (fd, mode);
}

int wrapped_rename (const char* from, const char* to)
{
    const auto standIn = rename_stand_in.load();
    return standIn != nullptr ? standIn (from, to) : real_rename_call (from, to);
}

namespace vamba::test
{
ScopedFchmodStandIn::ScopedFchmodStandIn (FchmodStandIn standIn) : previous (fchmod_stand_in.exchange (standIn))
{
}

ScopedFchmodStandIn::~ScopedFchmodStandIn()
{
    fchmod_stand_in.store (previous);
}

ScopedRenameStandIn::ScopedRenameStandIn (RenameStandIn standIn) : previous (rename_stand_in.exchange (standIn))
{
}

ScopedRenameStandIn::~ScopedRenameStandIn()
{
    rename_stand_in.store (previous);
}

int real_rename (const char* from, const char* to)
{
    return real_rename_call (from, to);
}
} // namespace vamba::test

#include "tests/support/system_call_stand_ins.h"

// The linker sends every call of these system calls from the program's and the tests' objects to
// the "__wrap_" functions below, and "__real_" and the name to the C library's own. The names come
// from tests/CMakeLists.txt, which links with the same ones; a name that no longer matches leaves
// "__real_" undefined and fails the link.
int real_fchmod (int fd, mode_t mode) __asm__ ("__real_" VAMBA_FCHMOD_SYMBOL);
int wrapped_fchmod (int fd, mode_t mode) __asm__ ("__wrap_" VAMBA_FCHMOD_SYMBOL);
int real_rename_call (const char* from, const char* to) __asm__ ("__real_" VAMBA_RENAME_SYMBOL);
int wrapped_rename (const char* from, const char* to) __asm__ ("__wrap_" VAMBA_RENAME_SYMBOL);
int real_flock (int fd, int operation) __asm__ ("__real_" VAMBA_FLOCK_SYMBOL);
int wrapped_flock (int fd, int operation) __asm__ ("__wrap_" VAMBA_FLOCK_SYMBOL);

int wrapped_fchmod (int fd, mode_t mode)
{
    const auto standIn = vamba::test::fchmod_stand_in().load();
    return standIn != nullptr ? standIn (fd, mode) : real_fchmod (fd, mode);
}

int wrapped_rename (const char* from, const char* to)
{
    const auto standIn = vamba::test::rename_stand_in().load();
    return standIn != nullptr ? standIn (from, to) : real_rename_call (from, to);
}

int wrapped_flock (int fd, int operation)
{
    const auto standIn = vamba::test::flock_stand_in().load();
    return standIn != nullptr ? standIn (fd, operation) : real_flock (fd, operation);
}

namespace vamba::test
{
std::atomic<FchmodStandIn>& fchmod_stand_in()
{
    static std::atomic<FchmodStandIn> standIn { nullptr };
    return standIn;
}

std::atomic<RenameStandIn>& rename_stand_in()
{
    static std::atomic<RenameStandIn> standIn { nullptr };
    return standIn;
}

std::atomic<FlockStandIn>& flock_stand_in()
{
    static std::atomic<FlockStandIn> standIn { nullptr };
    return standIn;
}

int real_rename (const char* from, const char* to)
{
    return real_rename_call (from, to);
}
} // namespace vamba::test

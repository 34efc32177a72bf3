#pragma once

#include <sys/types.h>

#include "tests/support/scoped_exchange.h"

namespace vamba::test
{
/** What stands in for a system call while a test asks for it; null: the system's own. */
using FchmodStandIn = int (*) (int fd, mode_t mode);
using RenameStandIn = int (*) (const char* from, const char* to);
using FlockStandIn = int (*) (int fd, int operation);

std::atomic<FchmodStandIn>& fchmod_stand_in();
std::atomic<RenameStandIn>& rename_stand_in();
std::atomic<FlockStandIn>& flock_stand_in();

/** While one lives, every fchmod(2) the program's code and the tests make, on any thread, goes to
    `standIn` instead of the system's: a file system that refuses to set permission bits, say. The
    test executables are linked with these calls wrapped (tests/CMakeLists.txt); the program itself
    carries nothing of it. */
struct ScopedFchmodStandIn : Scoped_Exchange<FchmodStandIn>
{
    explicit ScopedFchmodStandIn (FchmodStandIn standIn) : Scoped_Exchange (fchmod_stand_in(), standIn) {}
};

/** The same for rename(2): folders on two file systems (EXDEV), a process killed half-way
    through its renames. A stand-in that passes a call on calls real_rename. */
struct ScopedRenameStandIn : Scoped_Exchange<RenameStandIn>
{
    explicit ScopedRenameStandIn (RenameStandIn standIn) : Scoped_Exchange (rename_stand_in(), standIn) {}
};

/** The same for flock(2): a file system that keeps no locks. */
struct ScopedFlockStandIn : Scoped_Exchange<FlockStandIn>
{
    explicit ScopedFlockStandIn (FlockStandIn standIn) : Scoped_Exchange (flock_stand_in(), standIn) {}
};

/** The system's rename(2), whatever stands in. */
int real_rename (const char* from, const char* to);
} // namespace vamba::test

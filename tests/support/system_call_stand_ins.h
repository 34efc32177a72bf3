#pragma once

#include <sys/types.h>

namespace vamba::test
{
/** While one lives, every fchmod(2) the program's code and the tests make, on any thread, goes to
    `standIn` instead of the system's: a file system that refuses to set permission bits, say. The
    test executables are linked with fchmod wrapped (tests/CMakeLists.txt); the program itself
    carries nothing of it. */
using FchmodStandIn = int (*) (int fd, mode_t mode);

class ScopedFchmodStandIn
{
public:
    explicit ScopedFchmodStandIn (FchmodStandIn standIn);
    ~ScopedFchmodStandIn();

    ScopedFchmodStandIn (const ScopedFchmodStandIn&) = delete;
    ScopedFchmodStandIn& operator= (const ScopedFchmodStandIn&) = delete;

private:
    FchmodStandIn previous;
};

/** The same for rename(2): folders on two file systems (EXDEV), a process killed half-way
    through its renames. A stand-in that passes a call on calls real_rename. */
using RenameStandIn = int (*) (const char* from, const char* to);

class ScopedRenameStandIn
{
public:
    explicit ScopedRenameStandIn (RenameStandIn standIn);
    ~ScopedRenameStandIn();

    ScopedRenameStandIn (const ScopedRenameStandIn&) = delete;
    ScopedRenameStandIn& operator= (const ScopedRenameStandIn&) = delete;

private:
    RenameStandIn previous;
};

/** The system's rename(2), whatever stands in. */
int real_rename (const char* from, const char* to);
} // namespace vamba::test

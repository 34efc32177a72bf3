#pragma once

#include "tests/support/scoped_exchange.h"

namespace vamba::test
{
/** The error number the wrapped user-file writes and deletes fail with; 0: they touch the disk. */
std::atomic<int>& user_file_failing_error();

/** While one lives, vamba::presets::write_user_file and delete_user_file fail with the system's
    reason for this error number without touching the disk, as a full or read-only disk would make
    them; a write-protected file is still refused as such, as it is before any write. The test
    executables are linked with both wrapped (tests/CMakeLists.txt); the program itself carries
    nothing of it. */
struct ScopedUserFileFailure : Scoped_Exchange<int>
{
    explicit ScopedUserFileFailure (int error) : Scoped_Exchange (user_file_failing_error(), error) {}
};
} // namespace vamba::test

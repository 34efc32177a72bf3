#pragma once

#include "tests/support/scoped_exchange.h"

namespace vamba::test
{
/** The error number the wrapped read-back fails with; 0: it reads back for real. */
std::atomic<int>& read_back_failing_error();

/** While one lives, reading a saved preset back (vamba::presets::read_back_saved_preset) answers
    the system's reason for this error number, as a file that the disk does not give back would,
    and loads nothing. The test executables are linked with the read-back wrapped
    (tests/CMakeLists.txt); the program itself carries nothing of it. */
struct ScopedReadBackFailure : Scoped_Exchange<int>
{
    explicit ScopedReadBackFailure (int error) : Scoped_Exchange (read_back_failing_error(), error) {}
};
} // namespace vamba::test

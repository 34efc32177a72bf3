#pragma once

namespace vamba::test
{
/** While one lives, reading a saved preset back (vamba::presets::read_back_saved_preset) answers
    the system's reason for this error number, as a file that the disk does not give back would,
    and loads nothing. The test executables are linked with the read-back wrapped
    (tests/CMakeLists.txt); the program itself carries nothing of it. */
class ScopedReadBackFailure
{
public:
    explicit ScopedReadBackFailure (int error);
    ~ScopedReadBackFailure();

    ScopedReadBackFailure (const ScopedReadBackFailure&) = delete;
    ScopedReadBackFailure& operator= (const ScopedReadBackFailure&) = delete;

private:
    int previous;
};
} // namespace vamba::test

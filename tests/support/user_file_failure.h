#pragma once

namespace vamba::test
{
/** While one lives, vamba::presets::write_user_file and delete_user_file fail with the system's
    reason for this error number without touching the disk, as a full or read-only disk would make
    them; a write-protected file is still refused as such, as it is before any write. The test
    executables are linked with both wrapped (tests/CMakeLists.txt); the program itself carries
    nothing of it. */
class ScopedUserFileFailure
{
public:
    explicit ScopedUserFileFailure (int error);
    ~ScopedUserFileFailure();

    ScopedUserFileFailure (const ScopedUserFileFailure&) = delete;
    ScopedUserFileFailure& operator= (const ScopedUserFileFailure&) = delete;

private:
    int previous;
};
} // namespace vamba::test

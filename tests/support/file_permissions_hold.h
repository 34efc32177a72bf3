#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vamba::test
{
/** While one lives, the calling thread is held to file permissions as any user is: the
    superuser's power to read, search and write past them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH)
    is set aside for this thread only and given back at the end. Tests run as root here, and a
    folder of mode 000 or one owned by another user with mode 700 then really can't be read, with
    the system's own error. For an ordinary user it changes nothing. */
class FilePermissionsHold
{
public:
    FilePermissionsHold()
    {
        if (::syscall (SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct held[2] = { saved[0], saved[1] };
        held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        taken = ::syscall (SYS_capset, &header, held) == 0;
    }

    ~FilePermissionsHold()
    {
        if (taken)
            ::syscall (SYS_capset, &header, saved);
    }

    /** Whether the thread is held to the permissions now. */
    bool holds() const noexcept { return taken || ::geteuid() != 0; }

    FilePermissionsHold (const FilePermissionsHold&) = delete;
    FilePermissionsHold& operator= (const FilePermissionsHold&) = delete;

private:
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    bool taken = false;
};
} // namespace vamba::test

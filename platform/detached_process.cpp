#include "platform/detached_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace vamba
{
bool start_detached_process (const std::vector<std::string>& command)
{
    if (command.empty())
        return false;

    // Everything the child needs is built before fork: after it only async-signal-safe calls.
    std::vector<char*> argv;
    argv.reserve (command.size() + 1);
    for (const auto& argument : command)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);

    // The program's side closes on a successful exec; a failed one writes its errno first.
    int report[2];
    if (::pipe2 (report, O_CLOEXEC) != 0)
        return false;

    const auto middle = ::fork();
    if (middle < 0)
    {
        ::close (report[0]);
        ::close (report[1]);
        return false;
    }

    if (middle == 0)
    {
        ::close (report[0]);
        const auto program = ::fork();
        if (program == 0)
        {
            ::setsid();
            ::execvp (argv[0], argv.data());
            const int error = errno;
            [[maybe_unused]] const auto written = ::write (report[1], &error, sizeof (error));
            ::_exit (127);
        }
        ::_exit (program < 0 ? 1 : 0);
    }

    ::close (report[1]);
    int status = 0;
    while (::waitpid (middle, &status, 0) < 0 && errno == EINTR)
    {
    }

    int exec_error = 0;
    ssize_t got;
    do
        got = ::read (report[0], &exec_error, sizeof (exec_error));
    while (got < 0 && errno == EINTR);
    ::close (report[0]);

    // Nothing to read once the middle process started the program and the exec closed the pipe.
    return got == 0 && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace vamba

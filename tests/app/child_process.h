#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vamba::test
{
/** Waits for a condition, polling every 50 ms, and gives up after `seconds`. */
inline bool wait_for (const std::function<bool()>& condition, double seconds = 30.0)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
    return condition();
}

/** This process's environment with the variables named in `set` ("NAME=value") replaced or added
    and those named in `removed` left out. */
inline std::vector<std::string> environment_with (const std::vector<std::string>& set, const std::vector<std::string>& removed = {})
{
    const auto nameOf = [] (const std::string& entry) { return entry.substr (0, entry.find ('=')); };
    const auto listed = [&] (const std::vector<std::string>& names, const std::string& name)
    {
        for (const auto& n : names)
            if (nameOf (n) == name)
                return true;
        return false;
    };

    std::vector<std::string> result;
    for (char** e = environ; *e != nullptr; ++e)
        if (const std::string entry { *e }; ! listed (set, nameOf (entry)) && ! listed (removed, nameOf (entry)))
            result.push_back (entry);
    result.insert (result.end(), set.begin(), set.end());
    return result;
}

/** A display no server offers. A child without DISPLAY falls back to ":0", which another test's
    private Xvfb may hold; pointing it at a number never taken keeps it truly without a display. */
inline const std::string no_display = "DISPLAY=:32767";

/** The executable of that name in PATH, or an empty string. */
inline std::string find_program (const std::string& name)
{
    const char* path = std::getenv ("PATH");
    for (const auto& folder : juce::StringArray::fromTokens (path != nullptr ? path : "", ":", {}))
        if (const auto file = juce::File (folder).getChildFile (name); file.existsAsFile() && ::access (file.getFullPathName().toRawUTF8(), X_OK) == 0)
            return file.getFullPathName().toStdString();
    return {};
}

/** A program a test starts, with its standard output and error kept in a file. It leads a process
    group of its own and is killed with the test process should that die first, so nothing it
    started outlives the test. At the end of the object's life a group still running gets SIGTERM
    (a clean shutdown) and, a few seconds later, SIGKILL. */
class ChildProcess
{
public:
    ChildProcess() = default;
    ChildProcess (const std::vector<std::string>& arguments, const std::vector<std::string>& environment) { start (arguments, environment); }
    ~ChildProcess()
    {
        stop();
        outputFile.deleteFile();
    }

    ChildProcess (const ChildProcess&) = delete;
    ChildProcess& operator= (const ChildProcess&) = delete;

    /** Starts the program (the first argument, a path or a name looked up in PATH). */
    bool start (const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
    {
        // A program started again after it ended is a new run.
        outputFile.deleteFile();
        exited = false;
        status = 0;

        // The file is made here, under a name no other process can take at the same moment.
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vamba-child-XXXXXX").getFullPathName().toStdString();
        const int outputFd = ::mkostemp (pattern.data(), O_CLOEXEC);
        if (outputFd < 0)
            return false;
        outputFile = juce::File (pattern);

        // Everything the child needs is built before the fork: after it the child may only make
        // async-signal-safe calls.
        auto args = arguments;
        auto env = environment;
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);
        for (auto& e : env)
            envp.push_back (e.data());
        envp.push_back (nullptr);
        const auto parent = ::getpid();

        pid = ::fork();
        if (pid == 0)
        {
            ::prctl (PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit (127);
            ::setpgid (0, 0);
            ::dup2 (outputFd, STDOUT_FILENO);
            ::dup2 (outputFd, STDERR_FILENO);
            ::execvpe (argv[0], argv.data(), envp.data());
            ::_exit (127);
        }
        ::close (outputFd);
        if (pid > 0)
            ::setpgid (pid, pid); // also here, so that the group exists before stop() may need it
        return pid > 0;
    }

    bool has_ended()
    {
        if (pid > 0 && ! exited && ::waitpid (pid, &status, WNOHANG) == pid)
            exited = true;
        return exited;
    }

    bool wait_end (double seconds = 30.0) { return wait_for ([this] { return has_ended(); }, seconds); }

    bool exited_normally() { return has_ended() && WIFEXITED (status) && WEXITSTATUS (status) == 0; }

    /** SIGTERM to the group, then SIGKILL if it has not ended after `graceSeconds`. */
    void stop (double graceSeconds = 5.0)
    {
        if (pid <= 0 || has_ended())
            return;
        ::kill (-pid, SIGTERM);
        if (! wait_end (graceSeconds))
        {
            ::kill (-pid, SIGKILL);
            ::waitpid (pid, &status, 0);
            exited = true;
        }
    }

    /** What the program wrote so far. */
    juce::String output() const { return outputFile.loadFileAsString(); }

    pid_t pid = -1;
    int status = 0;

private:
    bool exited = false;
    juce::File outputFile;
};
} // namespace vamba::test

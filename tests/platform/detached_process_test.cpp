#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/detached_process.h"

namespace vamba::test
{
namespace detached_process_cases
{
    /** This process's children that have ended and wait to be reaped, from /proc. */
    int zombie_children()
    {
        int zombies = 0;
        auto* proc = ::opendir ("/proc");
        if (proc == nullptr)
            return -1;
        while (auto* entry = ::readdir (proc))
        {
            const std::string name = entry->d_name;
            if (name.empty() || name.find_first_not_of ("0123456789") != std::string::npos)
                continue;
            std::ifstream stat ("/proc/" + name + "/stat");
            std::string line;
            if (! std::getline (stat, line))
                continue;
            // "pid (name) state ppid ...": the name may hold blanks, so read after its last ')'.
            const auto close = line.rfind (')');
            if (close == std::string::npos || close + 4 > line.size())
                continue;
            char state = line[close + 2];
            const auto parent = std::stol (line.substr (close + 4));
            if (parent == ::getpid() && state == 'Z')
                ++zombies;
        }
        ::closedir (proc);
        return zombies;
    }
} // namespace detached_process_cases

using detached_process_cases::zombie_children;

TEST (DetachedProcess, ProgramsThatEndLeaveNoZombieBehind)
{
    ASSERT_EQ (zombie_children(), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (start_detached_process ({ "true" }));
    EXPECT_TRUE (start_detached_process ({ "sh", "-c", "sleep 0.1" }));

    // Long enough for every one of them to have ended.
    std::this_thread::sleep_for (std::chrono::milliseconds (400));
    EXPECT_EQ (zombie_children(), 0);
}

TEST (DetachedProcess, TheArgumentsReachTheProgramAsTheyAre)
{
    char folder[] = "/tmp/detached_process_XXXXXX";
    ASSERT_NE (::mkdtemp (folder), nullptr);
    const std::string marker = std::string (folder) + "/a file; with $(odd) 'characters'";

    // The program gets the path as one argument: the shell here only runs the fixed script.
    ASSERT_TRUE (start_detached_process ({ "sh", "-c", "touch \"$1\"", "sh", marker }));
    bool made = false;
    for (int i = 0; i < 200 && ! made; ++i)
    {
        made = ::access (marker.c_str(), F_OK) == 0;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    EXPECT_TRUE (made);
    ::unlink (marker.c_str());
    ::rmdir (folder);
}

TEST (DetachedProcess, AProgramThatCannotStartAnswersFalse)
{
    EXPECT_FALSE (start_detached_process ({ "no-such-program-anywhere-vamba" }));
    EXPECT_FALSE (start_detached_process ({}));
    EXPECT_EQ (zombie_children(), 0);
}
} // namespace vamba::test

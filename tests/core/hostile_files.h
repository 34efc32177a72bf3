#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace vamba::test
{
/** Things that stand where the program expects a file: a FIFO, a link to an endless device. */
inline void make_fifo (const std::string& path)
{
    ASSERT_EQ (::mkfifo (path.c_str(), 0600), 0) << path;
}

inline void make_fifo (const juce::File& file) { make_fifo (file.getFullPathName().toStdString()); }

inline void link_to (const juce::File& link, const char* target)
{
    ASSERT_EQ (::symlink (target, link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName();
}

/** Frees anything that blocks opening the given FIFO for reading: after the grace period it opens
    the writer end without blocking (which succeeds only while a reader waits) and closes it again,
    until it is destroyed. A test asserts afterwards that it never had to, so code that opens a FIFO
    with a blocking open fails the test instead of hanging it. */
class FifoWatchdog
{
public:
    explicit FifoWatchdog (juce::File fifoToWatch, std::chrono::milliseconds grace = std::chrono::seconds (5))
        : fifo (fifoToWatch.getFullPathName().toStdString()),
          thread ([this, grace]
                  {
                      std::unique_lock lock { mutex };
                      if (stopRequested.wait_for (lock, grace, [this] { return stopping; }))
                          return;
                      while (! stopRequested.wait_for (lock, std::chrono::milliseconds (20), [this] { return stopping; }))
                      {
                          const auto fd = ::open (fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                          if (fd >= 0)
                          {
                              ::close (fd);
                              fired = true;
                          }
                      }
                  })
    {
    }

    ~FifoWatchdog()
    {
        {
            const std::lock_guard lock { mutex };
            stopping = true;
        }
        stopRequested.notify_all();
        thread.join();
    }

    /** Whether someone was blocked opening the FIFO past the grace period. */
    bool hadToUnblock() const { return fired; }

private:
    std::string fifo;
    std::mutex mutex;
    std::condition_variable stopRequested;
    bool stopping = false;
    std::atomic<bool> fired { false };
    std::thread thread;
};

/** Lowers the process's address-space limit for its life, so code that reads an endless device
    whole runs out of memory at once (and fails its test) instead of taking the machine's memory.
    Does nothing under AddressSanitizer, which reserves vast address space up front. */
class MemoryCeiling
{
public:
    explicit MemoryCeiling (rlim_t extraBytes = rlim_t (3) << 30)
    {
#if ! defined(__SANITIZE_ADDRESS__)
        if (::getrlimit (RLIMIT_AS, &previous) != 0)
            return;
        auto limit = previous;
        limit.rlim_cur = std::min<rlim_t> (previous.rlim_cur, current_address_space() + extraBytes);
        active = ::setrlimit (RLIMIT_AS, &limit) == 0;
#else
        (void) extraBytes;
#endif
    }

    ~MemoryCeiling()
    {
        if (active)
            ::setrlimit (RLIMIT_AS, &previous);
    }

    MemoryCeiling (const MemoryCeiling&) = delete;
    MemoryCeiling& operator= (const MemoryCeiling&) = delete;

private:
    static rlim_t current_address_space()
    {
        // /proc/self/statm: the first field is the whole virtual size in pages.
        unsigned long pages = 0;
        if (auto* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%lu", &pages) != 1)
                pages = 0;
            std::fclose (statm);
        }
        return (rlim_t) pages * (rlim_t) ::sysconf (_SC_PAGESIZE);
    }

    rlimit previous {};
    bool active = false;
};
} // namespace vamba::test

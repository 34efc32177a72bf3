#pragma once

#include <atomic>

namespace chowdsp
{
/** Raises a flag for a scope and puts back what it was, also when an exception leaves: bulk
    changes nest (a preset load inside a state load), so the flag is restored, never cleared. */
class ScopedFlag
{
public:
    explicit ScopedFlag (std::atomic<bool>& f) noexcept : flag (f), saved (f.exchange (true)) {}
    ~ScopedFlag() { flag.store (saved); }

    ScopedFlag (const ScopedFlag&) = delete;
    ScopedFlag& operator= (const ScopedFlag&) = delete;

private:
    std::atomic<bool>& flag;
    const bool saved;
};
} // namespace chowdsp

#pragma once

#include <atomic>

namespace vamba::test
{
/** Sets a shared value for one scope and puts the previous one back when the scope ends: how the
    stand-ins of the wrapped calls (tests/CMakeLists.txt) are switched on. Atomic, because the
    wrapped calls may run on any thread. */
template <typename T>
class Scoped_Exchange
{
public:
    Scoped_Exchange (std::atomic<T>& setting, T value) : setting (setting), previous (setting.exchange (value)) {}
    ~Scoped_Exchange() { setting.store (previous); }

    Scoped_Exchange (const Scoped_Exchange&) = delete;
    Scoped_Exchange& operator= (const Scoped_Exchange&) = delete;

private:
    std::atomic<T>& setting;
    T previous;
};
} // namespace vamba::test

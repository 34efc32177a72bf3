#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

namespace vamba
{
/** A fixed-capacity list: N slots kept inside the object and a count of the ones in use.
    Lists of parameter pointers and calibration groups travel by value through the audio and
    message threads alike, so they must never touch the heap. Slots past the count stay
    value-initialised (null pointers, empty groups). */
template <typename T, size_t N>
class Array
{
public:
    Array() = default;

    /** Takes the first N values; any further ones are dropped. */
    Array (std::initializer_list<T> values) noexcept
    {
        for (const auto& value : values)
            push_back (value);
    }

    static constexpr size_t capacity() noexcept { return N; }
    size_t size() const noexcept { return count; }
    bool empty() const noexcept { return count == 0; }
    bool full() const noexcept { return count == N; }

    /** Appends one value; returns false, and leaves the list as it is, when it is full. */
    bool push_back (const T& value) noexcept
    {
        if (count == N)
            return false;
        items[count++] = value;
        return true;
    }

    /** Appends every value of `other` that still fits; returns false when some did not. */
    template <size_t M>
    bool append (const Array<T, M>& other) noexcept
    {
        bool allFitted = true;
        for (const auto& value : other)
            allFitted = push_back (value) && allFitted;
        return allFitted;
    }

    /** Empties the list and gives every slot its value-initialised state back. */
    void clear() noexcept
    {
        items = {};
        count = 0;
    }

    T& operator[] (size_t index) noexcept { return items[index]; }
    const T& operator[] (size_t index) const noexcept { return items[index]; }

    T* data() noexcept { return items.data(); }
    const T* data() const noexcept { return items.data(); }

    T* begin() noexcept { return items.data(); }
    T* end() noexcept { return items.data() + count; }
    const T* begin() const noexcept { return items.data(); }
    const T* end() const noexcept { return items.data() + count; }

private:
    std::array<T, N> items {};
    size_t count = 0;
};
} // namespace vamba

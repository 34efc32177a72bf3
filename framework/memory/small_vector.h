/*
 * Keeps a list whose first N elements are constructed in raw aligned bytes inside the object,
 * counted by numInline. The element that would exceed N triggers a one-way switch: the inline
 * elements are moved in order into a std::vector, destroyed, and every later access goes through
 * the vector. Indexing, iteration and size choose the inline storage or the vector through the
 * usingVector flag, which stays set after clear. Copies push each element again, while moves take
 * over the source's vector or move-construct its inline elements and then empty the source.
 */
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace chowdsp
{
/** A list that keeps its first N elements inside the object. When element N + 1 arrives,
    every element moves, in order, into a growable std::vector (`move_to_vector`), which is
    used from then on, also after `clear`. */
template <typename T, size_t N>
class SmallVector
{
public:
    SmallVector() = default;
    // Only the live inline elements need explicit destruction; the vector member destroys its own.
    ~SmallVector() { clear(); }

    SmallVector (const SmallVector& other)
        requires std::is_copy_constructible_v<T>
    {
        for (const auto& element : other)
            push_back (element);
    }

    SmallVector (SmallVector&& other) noexcept (std::is_nothrow_move_constructible_v<T>)
    {
        // The source ends empty, and still in vector mode if it was in it.
        take_from (std::move (other));
    }

    SmallVector& operator= (const SmallVector& other)
        requires std::is_copy_constructible_v<T>
    {
        if (this != &other)
        {
            clear();
            for (const auto& element : other)
                push_back (element);
        }
        return *this;
    }

    SmallVector& operator= (SmallVector&& other) noexcept (std::is_nothrow_move_constructible_v<T>)
    {
        if (this != &other)
        {
            clear();
            take_from (std::move (other));
        }
        return *this;
    }

    template <typename... Args>
    T& emplace_back (Args&&... args)
    {
        // With N = 4, the fifth emplace moves the four inline elements into the vector and then
        // appends there.
        if (! usingVector && numInline == N)
            move_to_vector();

        if (usingVector)
            return vector.emplace_back (std::forward<Args> (args)...);

        // The count is raised only after construction succeeds, so a throwing constructor leaves
        // no half-built slot counted.
        auto* element = new (inline_data() + numInline) T (std::forward<Args> (args)...);
        ++numInline;
        return *element;
    }

    void push_back (const T& value) { emplace_back (value); }
    void push_back (T&& value) { emplace_back (std::move (value)); }

    /** Destroys every element; inline elements from the first to the last. */
    void clear() noexcept
    {
        // Only the first numInline slots hold live objects. The vector is emptied but usingVector
        // is kept, so later elements still go to the vector.
        for (size_t i = 0; i < numInline; ++i)
            inline_data()[i].~T();
        numInline = 0;
        vector.clear();
    }

    /** Moves the inline elements, in order, into the growable list and switches to it. */
    void move_to_vector()
    {
        if (usingVector)
            return;
        // With N = 4 this reserves 9: room for the moved elements, the one being added and a few
        // more before the vector reallocates.
        vector.reserve (N * 2 + 1);
        for (size_t i = 0; i < numInline; ++i)
            vector.push_back (std::move (inline_data()[i]));
        // The moved-from inline objects are destroyed only after every move, and numInline is
        // zeroed so clear does not destroy them again.
        for (size_t i = 0; i < numInline; ++i)
            inline_data()[i].~T();
        numInline = 0;
        usingVector = true;
    }

    bool is_using_vector() const noexcept { return usingVector; }

    size_t size() const noexcept { return usingVector ? vector.size() : numInline; }
    bool empty() const noexcept { return size() == 0; }

    T* data() noexcept { return usingVector ? vector.data() : inline_data(); }
    const T* data() const noexcept { return usingVector ? vector.data() : inline_data(); }

    // No bounds check; the index must be below size().
    T& operator[] (size_t i) noexcept { return data()[i]; }
    const T& operator[] (size_t i) const noexcept { return data()[i]; }

    T& front() noexcept { return data()[0]; }
    T& back() noexcept { return data()[size() - 1]; }

    T* begin() noexcept { return data(); }
    T* end() noexcept { return data() + size(); }
    const T* begin() const noexcept { return data(); }
    const T* end() const noexcept { return data() + size(); }

private:
    // The storage is raw bytes holding objects created by placement new, so the pointer is
    // laundered before use.
    T* inline_data() noexcept { return std::launder (reinterpret_cast<T*> (storage)); }
    const T* inline_data() const noexcept { return std::launder (reinterpret_cast<const T*> (storage)); }

    void take_from (SmallVector&& other)
    {
        if (other.usingVector)
        {
            vector = std::move (other.vector);
            usingVector = true;
        }
        else
        {
            for (size_t i = 0; i < other.numInline; ++i)
                new (inline_data() + i) T (std::move (other.inline_data()[i]));
            numInline = other.numInline;
        }
        other.clear();
    }

    // Uninitialised bytes; only slots below numInline hold constructed elements.
    alignas (T) std::byte storage[N * sizeof (T)];
    size_t numInline = 0;
    bool usingVector = false;
    std::vector<T> vector;
};
} // namespace chowdsp

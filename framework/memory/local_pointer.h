#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace chowdsp
{
/** Holds one object of T (or of a class derived from it) in place, in storage of a fixed size
    and alignment inside the owner: no heap. Emplacing destroys the previous object first;
    destroying runs the object's destructor and clears the storage. */
template <typename T, size_t MaxSize, size_t Alignment = alignof (std::max_align_t)>
class LocalPointer
{
public:
    LocalPointer() = default;
    ~LocalPointer() { reset(); }

    LocalPointer (const LocalPointer&) = delete;
    LocalPointer& operator= (const LocalPointer&) = delete;

    template <typename U = T, typename... Args>
    U* emplace (Args&&... args)
    {
        static_assert (std::is_base_of_v<T, U>, "LocalPointer holds T or a class derived from it");
        static_assert (sizeof (U) <= MaxSize, "object does not fit the local storage");
        static_assert (Alignment % alignof (U) == 0, "object needs a stricter alignment than the local storage");
        reset();
        auto* object = new (storage) U (std::forward<Args> (args)...);
        pointer = object;
        return object;
    }

    /** Destroys the held object, if any, and clears the storage. */
    void reset()
    {
        if (auto* object = std::exchange (pointer, nullptr))
        {
            object->~T();
            std::memset (storage, 0, MaxSize);
        }
    }

    T* get() const noexcept { return pointer; }
    T* operator->() const noexcept { return pointer; }
    T& operator*() const noexcept { return *pointer; }
    explicit operator bool() const noexcept { return pointer != nullptr; }

private:
    alignas (Alignment) std::byte storage[MaxSize] {};
    T* pointer = nullptr;
};
} // namespace chowdsp

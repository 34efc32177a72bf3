#pragma once

#include <utility>

namespace chowdsp
{
/** Refers to an object whose memory belongs to someone else (an arena). Destroying the
    pointer, or calling `destroy`, runs the object's destructor and frees nothing. */
template <typename T>
class DestructiblePointer
{
public:
    DestructiblePointer() = default;
    explicit DestructiblePointer (T* object) noexcept : pointer (object) {}
    ~DestructiblePointer() { destroy(); }

    DestructiblePointer (const DestructiblePointer&) = delete;
    DestructiblePointer& operator= (const DestructiblePointer&) = delete;

    DestructiblePointer (DestructiblePointer&& other) noexcept : pointer (std::exchange (other.pointer, nullptr)) {}
    DestructiblePointer& operator= (DestructiblePointer&& other) noexcept
    {
        if (this != &other)
        {
            destroy();
            pointer = std::exchange (other.pointer, nullptr);
        }
        return *this;
    }

    /** Runs the object's destructor in place and leaves the pointer empty. */
    void destroy()
    {
        if (auto* object = std::exchange (pointer, nullptr))
            object->~T();
    }

    T* get() const noexcept { return pointer; }
    T* operator->() const noexcept { return pointer; }
    T& operator*() const noexcept { return *pointer; }
    explicit operator bool() const noexcept { return pointer != nullptr; }

private:
    T* pointer = nullptr;
};
} // namespace chowdsp

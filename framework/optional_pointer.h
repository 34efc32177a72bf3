#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "framework/string_literal.h"

namespace chowdsp
{
namespace optional_pointer_detail
{
    template <typename T>
    struct IsStringLiteral : std::false_type
    {
    };
    template <size_t N>
    struct IsStringLiteral<StringLiteral<N>> : std::true_type
    {
    };

    /** Parameter constructors take their names as juce::String: literals are converted on the way. */
    template <typename Arg>
    decltype (auto) adapt (Arg&& arg)
    {
        if constexpr (IsStringLiteral<std::remove_cvref_t<Arg>>::value)
            return arg.toJUCEString();
        else
            return std::forward<Arg> (arg);
    }

    template <typename Arg>
    using Adapted = decltype (adapt (std::declval<Arg>()));
} // namespace optional_pointer_detail

/** One word that refers to an object of T and says whether it owns it: the address with its
    three low bits cleared, and 1 in those bits while the pointer owns the object. Empty is 0.
    An owning pointer deletes its object (through its virtual destructor) when destroyed or reset. */
template <typename T>
class OptionalPointer
{
public:
    OptionalPointer() = default;

    /** Refers to `object`; owns it only when asked to. */
    OptionalPointer (T* object, bool owning) noexcept
        : word (reinterpret_cast<std::uintptr_t> (object) | (owning && object != nullptr ? ownedBit : 0))
    {
    }

    /** Allocates a T built from the arguments (literals turned into juce::String) and owns it. */
    template <typename... Args>
        requires (sizeof...(Args) > 0 && std::is_constructible_v<T, optional_pointer_detail::Adapted<Args&&>...>)
    explicit OptionalPointer (Args&&... args)
        : OptionalPointer (new T (optional_pointer_detail::adapt (std::forward<Args> (args))...), true)
    {
    }

    ~OptionalPointer() { reset(); }

    OptionalPointer (const OptionalPointer&) = delete;
    OptionalPointer& operator= (const OptionalPointer&) = delete;

    OptionalPointer (OptionalPointer&& other) noexcept : word (std::exchange (other.word, 0)) {}
    OptionalPointer& operator= (OptionalPointer&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            word = std::exchange (other.word, 0);
        }
        return *this;
    }

    /** Deletes the object when owned, then becomes empty. */
    void reset()
    {
        if (is_owned())
            delete get();
        word = 0;
    }

    /** Gives up ownership and keeps the address. */
    T* release() noexcept
    {
        word &= ~ownedBit;
        return get();
    }

    bool is_owned() const noexcept { return (word & ownedBit) != 0; }

    T* get() const noexcept { return reinterpret_cast<T*> (word & ~lowBits); }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return word != 0; }

private:
    static constexpr std::uintptr_t lowBits = 7;
    static constexpr std::uintptr_t ownedBit = 1;

    std::uintptr_t word = 0;
};
} // namespace chowdsp

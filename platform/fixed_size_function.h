#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace chowdsp
{
template <size_t Bytes, typename Signature>
class FixedSizeFunction;

namespace fixed_size_function_detail
{
    /** What a stored callable of type Fn can do, shared by the callables of every size. */
    template <typename Ret, typename... Args>
    struct Operations
    {
        void (*move_to) (void* from, void* to) noexcept;
        Ret (*call) (void* storage, Args... args);
        void (*destroy) (void* storage) noexcept;
    };

    template <typename Fn, typename Ret, typename... Args>
    inline constexpr Operations<Ret, Args...> operations_of {
        [] (void* from, void* to) noexcept { new (to) Fn (std::move (*static_cast<Fn*> (from))); },
        [] (void* storage, Args... args) -> Ret { return (*static_cast<Fn*> (storage)) (std::forward<Args> (args)...); },
        [] (void* storage) noexcept { static_cast<Fn*> (storage)->~Fn(); },
    };
} // namespace fixed_size_function_detail

/** The project's one fixed-size callable, with the interface of JUCE's (juce_dsp) but without its
    module's headers, which most of its users would otherwise parse for this one template.
    A callable with `Bytes` of inline storage: it never allocates, it cannot be copied, and moving it
    leaves the source empty. Calling an empty one throws std::bad_function_call, so it must never
    happen on the audio thread. */
template <size_t Bytes, typename Ret, typename... Args>
class FixedSizeFunction<Bytes, Ret (Args...)>
{
    using Operations = fixed_size_function_detail::Operations<Ret, Args...>;

    /** The alignment JUCE's callable gives its storage, so the two have the same size. */
    static constexpr size_t storage_alignment = alignof (std::aligned_storage_t<Bytes>);

    template <typename Callable, typename Fn = std::decay_t<Callable>>
    static constexpr bool fits = sizeof (Fn) <= Bytes && alignof (Fn) <= storage_alignment
                                 && ! std::is_same_v<Fn, FixedSizeFunction>
                                 && ! std::is_same_v<Fn, std::nullptr_t>;

public:
    FixedSizeFunction() noexcept = default;
    FixedSizeFunction (std::nullptr_t) noexcept {}

    template <typename Callable, std::enable_if_t<fits<Callable>, int> = 0>
    FixedSizeFunction (Callable&& callable)
    {
        using Fn = std::decay_t<Callable>;
        new (&storage) Fn (std::forward<Callable> (callable));
        operations = &fixed_size_function_detail::operations_of<Fn, Ret, Args...>;
    }

    FixedSizeFunction (FixedSizeFunction&& other) noexcept { take (other); }

    /** Takes the callable of a smaller one, which is left empty. */
    template <size_t OtherBytes, std::enable_if_t<(OtherBytes < Bytes), int> = 0>
    FixedSizeFunction (FixedSizeFunction<OtherBytes, Ret (Args...)>&& other) noexcept
    {
        take (other);
    }

    FixedSizeFunction (const FixedSizeFunction&) = delete;
    FixedSizeFunction& operator= (const FixedSizeFunction&) = delete;

    FixedSizeFunction& operator= (FixedSizeFunction&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            take (other);
        }
        return *this;
    }

    template <size_t OtherBytes, std::enable_if_t<(OtherBytes < Bytes), int> = 0>
    FixedSizeFunction& operator= (FixedSizeFunction<OtherBytes, Ret (Args...)>&& other) noexcept
    {
        reset();
        take (other);
        return *this;
    }

    FixedSizeFunction& operator= (std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    template <typename Callable, std::enable_if_t<fits<Callable>, int> = 0>
    FixedSizeFunction& operator= (Callable&& callable)
    {
        return *this = FixedSizeFunction (std::forward<Callable> (callable));
    }

    ~FixedSizeFunction() noexcept { reset(); }

    Ret operator() (Args... args) const
    {
        if (operations == nullptr)
            throw std::bad_function_call();
        return operations->call (&storage, std::forward<Args> (args)...);
    }

    explicit operator bool() const noexcept { return operations != nullptr; }

    friend bool operator== (const FixedSizeFunction& f, std::nullptr_t) noexcept { return ! f; }

private:
    template <size_t, typename>
    friend class FixedSizeFunction;

    template <size_t OtherBytes>
    void take (FixedSizeFunction<OtherBytes, Ret (Args...)>& other) noexcept
    {
        if (other.operations == nullptr)
            return;
        other.operations->move_to (&other.storage, &storage);
        operations = other.operations;
        other.reset();
    }

    void reset() noexcept
    {
        if (operations != nullptr)
            std::exchange (operations, nullptr)->destroy (&storage);
    }

    const Operations* operations = nullptr;
    alignas (storage_alignment) mutable std::byte storage[Bytes];
};
} // namespace chowdsp

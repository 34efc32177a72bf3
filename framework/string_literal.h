#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace chowdsp
{
/** Text of a fixed capacity N (each capacity its own type) that is built and joined at compile
    time: identifiers and display names are put together from prefixes without touching the
    heap. A quoted text of n characters makes a literal of capacity n + 1; joining literals of
    capacities N1 and N2 gives capacity N1 + N2, so nothing is ever cut. */
template <size_t N>
struct StringLiteral
{
    char characters[N] {};
    uint64_t count = 0;

    constexpr StringLiteral() = default;

    constexpr StringLiteral (const char (&text)[N])
    {
        while (count + 1 < N && text[count] != '\0')
        {
            characters[count] = text[count];
            ++count;
        }
    }

    constexpr size_t size() const noexcept { return static_cast<size_t> (count); }
    constexpr const char* data() const noexcept { return characters; }
    static constexpr size_t capacity() noexcept { return N; }

    constexpr std::string_view toStringView() const noexcept { return { characters, size() }; }
    constexpr operator std::string_view() const noexcept { return toStringView(); }

    /** Exactly the characters in use. */
    juce::String toJUCEString() const { return juce::String { characters, size() }; }
};

template <size_t N>
StringLiteral (const char (&)[N]) -> StringLiteral<N>;

template <size_t N1, size_t N2>
constexpr StringLiteral<N1 + N2> operator+ (const StringLiteral<N1>& first, const StringLiteral<N2>& second)
{
    StringLiteral<N1 + N2> joined;
    for (size_t i = 0; i < first.size(); ++i)
        joined.characters[joined.count++] = first.characters[i];
    for (size_t i = 0; i < second.size(); ++i)
        joined.characters[joined.count++] = second.characters[i];
    return joined;
}

template <size_t N1, size_t N2>
constexpr StringLiteral<N1 + N2> operator+ (const StringLiteral<N1>& first, const char (&second)[N2])
{
    return first + StringLiteral<N2> { second };
}

template <size_t N1, size_t N2>
constexpr StringLiteral<N1 + N2> operator+ (const char (&first)[N1], const StringLiteral<N2>& second)
{
    return StringLiteral<N1> { first } + second;
}

template <size_t N1, size_t N2>
constexpr bool operator== (const StringLiteral<N1>& a, const StringLiteral<N2>& b) noexcept
{
    return a.toStringView() == b.toStringView();
}
} // namespace chowdsp

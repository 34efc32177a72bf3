#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

/** Names and iteration for enumerations, from a table that each enumeration declares.

    An enumeration takes part by specialising `vamba::enum_table` with a constexpr array `entries` of
    (value, name) rows in declaration order:

        template <>
        struct vamba::enum_table<Colour>
        {
            static constexpr std::array<enum_entry<Colour>, 2> entries { { { Colour::Red, "Red" },
                                                                           { Colour::Dark_Blue, "Dark_Blue" } } };
        };

    The names are whatever the table says, so an enumeration may name itself "1/8" or "1/16". */
namespace vamba
{
template <typename E>
struct enum_entry
{
    E value;
    std::string_view name;
};

/** Specialise for every enumeration that needs names. */
template <typename E>
struct enum_table;

template <typename E>
concept named_enum = requires { enum_table<E>::entries; };

/** Number of enumerators in E's table. */
template <named_enum E>
constexpr std::size_t enum_count() noexcept
{
    return enum_table<E>::entries.size();
}

/** E's enumerators in table order. */
template <named_enum E>
constexpr auto enum_values() noexcept
{
    return []<std::size_t... I> (std::index_sequence<I...>) {
        return std::array<E, sizeof...(I)> { enum_table<E>::entries[I].value... };
    }(std::make_index_sequence<enum_count<E>()> {});
}

/** E's names in table order. */
template <named_enum E>
constexpr auto enum_names() noexcept
{
    return []<std::size_t... I> (std::index_sequence<I...>) {
        return std::array<std::string_view, sizeof...(I)> { enum_table<E>::entries[I].name... };
    }(std::make_index_sequence<enum_count<E>()> {});
}

/** Position of a value in E's table, or nothing for a value the table does not list. */
template <named_enum E>
constexpr std::optional<std::size_t> enum_index (E value) noexcept
{
    const auto& entries = enum_table<E>::entries;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].value == value)
            return i;
    return std::nullopt;
}

/** The name of a value, or an empty text for a value the table does not list. */
template <named_enum E>
constexpr std::string_view enum_name (E value) noexcept
{
    if (const auto index = enum_index (value))
        return enum_table<E>::entries[*index].name;
    return {};
}

/** The enumerator at a position of E's table, or nothing past its end. */
template <named_enum E>
constexpr std::optional<E> enum_value (std::size_t index) noexcept
{
    if (index < enum_count<E>())
        return enum_table<E>::entries[index].value;
    return std::nullopt;
}

/** The enumerator with exactly this name (case-sensitive), or nothing. */
template <named_enum E>
constexpr std::optional<E> enum_cast (std::string_view name) noexcept
{
    for (const auto& entry : enum_table<E>::entries)
        if (entry.name == name)
            return entry.value;
    return std::nullopt;
}
} // namespace vamba

/*
 * Parses program versions from text and from the older JSON state form. The constructor splits the
 * text on its dots and reads each part with the lenient stoi, which may throw. deserialize keeps
 * only digits and dots and reads each part with a non-throwing digit parser, so absent parts
 * become 0.
 */
#include "platform/version.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace chowdsp
{
namespace
{
    bool is_digit (char c) noexcept { return c >= '0' && c <= '9'; }

    // Unsigned arithmetic: long digit runs wrap modulo 2^32 instead of overflowing.
    int parse_digits (std::string_view digits) noexcept
    {
        uint32_t value = 0;
        for (auto c : digits)
            value = value * 10u + static_cast<uint32_t> (c - '0');
        return static_cast<int> (value);
    }
} // namespace

int version_detail::stoi (std::string_view text, size_t* pos)
{
    size_t start = 0;
    while (start < text.size() && ! is_digit (text[start]))
        ++start;
    if (start == text.size())
        throw std::invalid_argument ("stoi");

    auto end = start;
    uint32_t value = 0;
    while (end < text.size() && is_digit (text[end]))
        value = value * 10u + static_cast<uint32_t> (text[end++] - '0');

    // For example, "v-12x" skips the "v", reads 12, sees the '-' before it and returns -12 with
    // pos set to 4.
    if (start > 0 && text[start - 1] == '-')
        value = 0u - value;

    if (pos != nullptr)
        *pos = end;
    return static_cast<int> (value);
}

Version::Version (std::string_view text)
{
    size_t numDots = 0;
    for (auto c : text)
        numDots += c == '.' ? 1 : 0;
    if (numDots != 1 && numDots != 2)
        return;

    const auto firstDot = text.find ('.');
    const auto secondDot = text.find ('.', firstDot + 1);
    major = version_detail::stoi (text.substr (0, firstDot));
    // For "1.2.3" the dots sit at 1 and 3, so minor reads the one character at 2. For "1.2" the
    // second find gives npos, and minor takes the rest of the text.
    minor = version_detail::stoi (text.substr (firstDot + 1, secondDot == std::string_view::npos ? std::string_view::npos : secondDot - firstDot - 1));
    patch = secondDot == std::string_view::npos ? 0 : version_detail::stoi (text.substr (secondDot + 1));
}

Version Version::deserialize (const nlohmann::json& element)
{
    std::string kept;
    if (element.is_string())
        for (auto c : element.get_ref<const std::string&>())
            if (is_digit (c) || c == '.')
                kept += c;

    std::vector<std::string_view> parts;
    std::string_view rest { kept };
    for (;;)
    {
        const auto dot = rest.find ('.');
        // At least one part is always pushed, so parts[0] exists even for empty text, which
        // parse_digits reads as 0.
        parts.push_back (rest.substr (0, dot));
        if (dot == std::string_view::npos)
            break;
        rest.remove_prefix (dot + 1);
    }

    Version version;
    version.major = parse_digits (parts[0]);
    version.minor = parts.size() > 1 ? parse_digits (parts[1]) : 0;
    version.patch = parts.size() == 3 ? parse_digits (parts[2]) : 0;
    return version;
}
} // namespace chowdsp

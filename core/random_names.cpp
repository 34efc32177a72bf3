/*
 * Makes and recognises names shaped as prefix, sixteen lower-case hexadecimal digits, suffix;
 * is_random_name accepts only that exact shape, so for prefix "tmp_" and suffix ".xml" only
 * 24-character names qualify.
 */
#include "core/random_names.h"

#include <cstdint>
#include <cstdio>

namespace vamba
{
std::string random_name (std::string_view prefix, std::string_view suffix, std::random_device& random)
{
    const auto bits = (uint64_t (random()) << 32) ^ uint64_t (random());
    char hex[random_name_digits + 1];
    // Two draws fill the 64 bits; %016llx pads with zeros, so the digit count is always sixteen.
    std::snprintf (hex, sizeof (hex), "%016llx", (unsigned long long) bits);
    return std::string (prefix) + hex + std::string (suffix);
}

bool is_random_name (std::string_view name, std::string_view prefix, std::string_view suffix)
{
    if (name.size() != prefix.size() + random_name_digits + suffix.size() || ! name.starts_with (prefix) || ! name.ends_with (suffix))
        return false;
    for (const auto c : name.substr (prefix.size(), random_name_digits))
        if (! ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}
} // namespace vamba

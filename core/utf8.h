#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/** Strict UTF-8: well-formed, shortest-form sequences of Unicode scalar values only (no overlong
    forms, no surrogates, nothing above U+10FFFF). */
namespace vamba::utf8
{
/** Reads one sequence at `i` into `c` and moves `i` past it; returns false (leaving `i`) for
    anything but a valid sequence. */
bool readUTF8 (const uint8_t* bytes, size_t size, size_t& i, char32_t& c);

bool isValidUTF8 (const uint8_t* bytes, size_t size);

inline bool isValidUTF8 (std::string_view text) { return isValidUTF8 (reinterpret_cast<const uint8_t*> (text.data()), text.size()); }
} // namespace vamba::utf8

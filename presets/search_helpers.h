#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "framework/memory/arena_allocator.h"

namespace chowdsp::search_helpers
{
/** Bit k set: the word holds a character of class k ("a".."z" are 0..25, every other byte 31). */
using WordHist = uint32_t;

using Arena = ArenaAllocator<std::vector<std::byte>>;

constexpr int char_class (unsigned char c) noexcept { return c >= 'a' && c <= 'z' ? c - 'a' : 31; }

WordHist word_hist (std::string_view word) noexcept;

/** Lowercases in place, byte by byte, as the C library's tolower does. */
void to_lower (char* text, size_t size) noexcept;

/** The words of the text: maximal runs of ASCII letters, digits, "&", "+" and "-"; every other byte
    separates. The views (room for one per byte of text) come from the arena, 8-byte aligned; when
    they do not fit, the result is empty. */
std::span<std::string_view> splitString (std::string_view text, Arena& arena) noexcept;

/** What a query word needs to score stored words quickly: its class mask and, for every pair of
    consecutive bytes (a, b), bit class(b) in row class(a). */
struct QueryWord
{
    explicit QueryWord (std::string_view word) noexcept;

    std::string_view text;
    WordHist hist = 0;
    std::array<uint32_t, 32> pairs {};
};

/** How well the stored word matches the query word, 0 (not at all) to 1 (equal); partial words,
    contained words and small typing errors score in between. */
float score_word (const QueryWord& query, std::string_view stored, WordHist storedHist) noexcept;
} // namespace chowdsp::search_helpers

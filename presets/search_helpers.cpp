/*
 * Splits text into words and scores a query word against a stored word for fuzzy search. Cheap
 * filters run first: a character-class histogram rejects words that share no class with the query,
 * and a count of adjacent class pairs rejects words too unlike it. A word that passes is scored by
 * containment when the query is short or the lengths differ a lot, and by edit distance when the
 * lengths are close. Every score lies in 0..1, where 0 means no match.
 */
#include "presets/search_helpers.h"

#include <algorithm>
#include <cctype>

namespace chowdsp::search_helpers
{
namespace
{
    constexpr bool is_word_byte (unsigned char c) noexcept
    {
        // Word bytes are ASCII letters, digits, '&', '+' and '-'. Any other byte separates words,
        // including every byte of a non-ASCII UTF-8 character.
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '&' || c == '+' || c == '-';
    }

    /** Consecutive byte pairs of the word that the query also has. */
    int pair_count (const QueryWord& query, std::string_view word) noexcept
    {
        int count = 0;
        for (size_t i = 1; i < word.size(); ++i)
        {
            const auto a = char_class ((unsigned char) word[i - 1]);
            const auto b = char_class ((unsigned char) word[i]);
            // query.pairs holds, for the class of a first byte, one bit for each class that
            // follows it somewhere in the query.
            if ((query.pairs[(size_t) a] >> b) & 1u)
                ++count;
        }
        return count;
    }

    /** 1 / base at the start, a little less at the end of the longer word, less again in between. */
    float substring_score (size_t offset, bool endsAtEnd, size_t lengthDifference) noexcept
    {
        // Example: a needle one byte shorter than the haystack scores 1/1.02 ≈ 0.980 at offset 0,
        // 1/1.04 ≈ 0.962 when it ends at the end, and 1/1.08 ≈ 0.926 elsewhere.
        const auto base = 1.0f + 0.02f * (float) lengthDifference;
        if (offset == 0)
            return 1.0f / base;
        if (endsAtEnd)
            return 1.0f / (base + 0.02f);
        return 1.0f / (base + 0.06f);
    }

    /** The first offset at which `needle` lies in `haystack`, scored; 0 when it does not. */
    float contained_score (std::string_view needle, std::string_view haystack) noexcept
    {
        // Only the first occurrence is scored, even when a later one would end at the end.
        for (size_t p = 0; p + needle.size() <= haystack.size(); ++p)
            if (haystack.substr (p, needle.size()) == needle)
                return substring_score (p, p + needle.size() == haystack.size(), haystack.size() - needle.size());
        return 0.0f;
    }

    /** Insertions, deletions and substitutions of one byte, each costing 1; at most 15 bytes a side. */
    int edit_distance (std::string_view a, std::string_view b) noexcept
    {
        // Cutting both sides to 15 bytes keeps one row within the 16-slot array.
        a = a.substr (0, 15);
        b = b.substr (0, 15);
        std::array<int, 16> row {};
        for (size_t j = 0; j <= b.size(); ++j)
            row[j] = (int) j;
        for (size_t i = 1; i <= a.size(); ++i)
        {
            // Single-row form: diagonal holds the previous row's value at j-1 before that slot is
            // overwritten.
            auto diagonal = row[0];
            row[0] = (int) i;
            for (size_t j = 1; j <= b.size(); ++j)
            {
                const auto above = row[j];
                row[j] = std::min ({ row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
                diagonal = above;
            }
        }
        return row[b.size()];
    }

    /** Words of about the same length: 1 when equal, else by the edit distance of what remains
        after the common prefix and suffix, which count in the word's favour. */
    float similar_length_score (std::string_view q, std::string_view w) noexcept
    {
        if (q == w)
            return 1.0f;

        size_t prefix = 0;
        while (prefix < q.size() && prefix < w.size() && q[prefix] == w[prefix])
            ++prefix;
        auto restQ = q.substr (prefix);
        auto restW = w.substr (prefix);

        size_t suffix = 0;
        while (suffix < restQ.size() && suffix < restW.size() && restQ[restQ.size() - 1 - suffix] == restW[restW.size() - 1 - suffix])
            ++suffix;
        restQ = restQ.substr (0, restQ.size() - suffix);
        restW = restW.substr (0, restW.size() - suffix);

        // When one side is used up, the distance is the length of what remains of the other side.
        float d = 0.0f;
        if (! restQ.empty() && ! restW.empty())
            d = (float) edit_distance (restQ, restW);
        else
            d = (float) (restQ.empty() ? restW.size() : restQ.size());

        // A distance at least the query's length means nothing of it is left in common.
        if (d >= (float) q.size())
            return 0.0f;
        // A shared prefix shrinks the distance more than a shared suffix: a 4-byte prefix
        // multiplies d by 0.8, and a 4-byte suffix multiplies it by 4/4.5 ≈ 0.889.
        if (prefix >= 1)
            d *= 4.0f / (4.0f + 0.25f * (float) prefix);
        if (suffix >= 1)
            d *= 4.0f / (4.0f + 0.125f * (float) suffix);

        const auto length = (float) w.size();
        // A change of more than half the stored word's length counts as no match. Example: for
        // "snare" and "snere", the prefix "sn" and suffix "re" leave "a" against "e", a distance
        // of 1. That shrinks to about 0.837, giving 1 - 0.837/5 ≈ 0.833.
        return 2.0f * d <= length ? 1.0f - d / length : 0.0f;
    }
} // namespace

WordHist word_hist (std::string_view word) noexcept
{
    WordHist hist = 0;
    // One bit for each character class present, so the order and repeats of bytes don't matter.
    for (const auto c : word)
        hist |= 1u << char_class ((unsigned char) c);
    return hist;
}

void to_lower (char* text, size_t size) noexcept
{
    for (size_t i = 0; i < size; ++i)
        text[i] = (char) std::tolower ((unsigned char) text[i]);
}

std::span<std::string_view> splitString (std::string_view text, Arena& arena) noexcept
{
    // A text of n bytes holds at most about n/2 words, so n views always suffice. A null here,
    // meaning the arena has no room, gives no words.
    auto* views = arena.allocate<std::string_view> (text.size(), 8);
    if (views == nullptr)
        return {};

    size_t count = 0;
    size_t i = 0;
    while (i < text.size())
    {
        // Skips separators, then takes the longest run of word bytes that follows.
        while (i < text.size() && ! is_word_byte ((unsigned char) text[i]))
            ++i;
        const auto start = i;
        while (i < text.size() && is_word_byte ((unsigned char) text[i]))
            ++i;
        if (i > start)
            views[count++] = text.substr (start, i - start);
    }
    return { views, count };
}

QueryWord::QueryWord (std::string_view word) noexcept : text (word), hist (word_hist (word))
{
    // For "kick", the pairs k→i, i→c and c→k are set, by class rather than by byte.
    for (size_t i = 1; i < word.size(); ++i)
        pairs[(size_t) char_class ((unsigned char) word[i - 1])] |= 1u << char_class ((unsigned char) word[i]);
}

float score_word (const QueryWord& query, std::string_view stored, WordHist storedHist) noexcept
{
    // No shared character class means no shared byte, so no score is possible.
    if ((storedHist & query.hist) == 0)
        return 0.0f;

    const auto n = query.text.size();
    const auto length = stored.size();

    // A query under 4 bytes only matches a stored word that contains it. Example: "ki" needs a
    // stored word of at least 2 bytes with at least one of its pairs in the query, and then scores
    // by where "ki" lies in it.
    if (n < 4)
    {
        if (length < n || (length >= 2 && (size_t) pair_count (query, stored) + 1 < n))
            return 0.0f;
        return contained_score (query.text, stored);
    }

    // A stored word more than 3 bytes longer than the query must contain it.
    if (length > n + 3)
    {
        if ((size_t) pair_count (query, stored) + 1 < n)
            return 0.0f;
        return contained_score (query.text, stored);
    }

    // A stored word at least 2 bytes shorter must lie inside the query and keeps only 0.6 or 0.7
    // of that score. Example: "kick" at offset 0 of the query "kicking" gives 0.7/1.06 ≈ 0.660.
    if (length + 2 <= n)
    {
        const auto allowed = (length == 2 && n <= 5) || (length >= 3 && n <= length + 8);
        if (! allowed || (size_t) pair_count (query, stored) + 1 < length)
            return 0.0f;
        return contained_score (stored, query.text) * (length <= 3 ? 0.6f : 0.7f);
    }

    // Words of about the same length need at least n - 4 of the stored word's adjacent pairs found
    // in the query before the edit distance is tried.
    if ((size_t) pair_count (query, stored) + 4 < n)
        return 0.0f;
    return similar_length_score (query.text, stored);
}
} // namespace chowdsp::search_helpers

/*
 * Keeps a word index for fuzzy search. Each distinct lowercased word is stored once, as bytes in
 * one shared text with a view and a character-class histogram, and each entry lists the (word,
 * field) pairs it holds with their first positions. The calls must come in the order resetEntries,
 * then addEntry for every entry, then prepareForSearch, because addEntry uses the arena as scratch
 * and prepareForSearch sizes it for queries. search scores every stored word against each query
 * word once, then scores each entry from those word scores, multiplying across query words, and
 * returns a span that lives in the arena.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/memory/small_vector.h"
#include "presets/search_helpers.h"

namespace chowdsp
{
namespace search_database::WordStorage
{
    /** Where a stored word lies in the word text: [begin, end). */
    struct WordView
    {
        uint32_t begin = 0;
        uint32_t end = 0;
    };
} // namespace search_database::WordStorage

/** A word index over entries with NumFields text fields each, searched by fuzzy word matching.
    Queries allocate nothing: their memory comes from an arena sized by the last rebuild.
    A result list stays valid until the next query or rebuild. Message thread. */
template <typename Key, size_t NumFields>
class SearchDatabase
{
public:
    struct WordFromField
    {
        // Index into word_hists and word_views, and into the per-word score array of a query.
        int32_t word_index = 0;
        // Which of the NumFields texts the word came from; it selects the weight in field_weights.
        int32_t field_index = 0;
        // Ordinal of the word within its field (0 for the first word), the smallest one when the
        // word repeats; search uses it to notice query words met out of order.
        int32_t position = 0;
    };

    struct Entry
    {
        Key key {};
        SmallVector<WordFromField, 10> words;
    };

    struct TempResult
    {
        // This survives the sort in search, so the entry's key can still be found afterwards.
        uint32_t entry_index = 0;
        float score = 0.0f;
    };

    struct Result
    {
        Key key {};
        float score = 0.0f;
    };

    /** Empties the index; weights 1, threshold 0.1; room for the expected sizes; a 16384-byte build arena. */
    void resetEntries (uint64_t numEntries, uint64_t numWords, uint64_t = 0)
    {
        word_chars.clear();
        word_hists.clear();
        word_views.clear();
        word_indices.clear();
        entries.clear();
        field_weights.fill (1.0f);
        threshold = 0.1f;

        entries.reserve ((size_t) numEntries);
        // Eight bytes per word is only the reserve guess; the text grows past it when needed.
        word_chars.reserve ((size_t) numWords * 8);
        word_hists.reserve ((size_t) numWords);
        word_views.reserve ((size_t) numWords);
        word_indices.reserve ((size_t) numWords);
        arena.reset (16384);
    }

    /** Indexes one entry: every word of every field, lowercased, once per (word, field) pair
        with its first position in that field. A field too long for the build arena adds no words. */
    void addEntry (const Key& key, const std::array<std::string_view, NumFields>& fields)
    {
        // Every word occurrence, before the copies of one word within one field are merged.
        std::vector<WordFromField> records;
        for (size_t f = 0; f < NumFields; ++f)
        {
            // The field's copy and its word list live in the arena only until the rewind below, so
            // each field reuses the same scratch bytes.
            const auto mark = arena.get_bytes_used();
            auto* copy = arena.template allocate<char> (fields[f].size(), 1);
            std::span<std::string_view> words;
            // A null copy means the arena had no room for the field. An empty field needs no copy
            // and yields no words.
            if (copy != nullptr || fields[f].empty())
            {
                if (! fields[f].empty())
                    std::memcpy (copy, fields[f].data(), fields[f].size());
                search_helpers::to_lower (copy, fields[f].size());
                words = search_helpers::splitString ({ copy, fields[f].size() }, arena);
            }

            for (size_t p = 0; p < words.size(); ++p)
                records.push_back ({ (int32_t) index_of_word (words[p]), (int32_t) f, (int32_t) p });
            arena.rewind (mark);
        }

        const auto sameWordAndField = [] (const WordFromField& a, const WordFromField& b)
        { return a.word_index == b.word_index && a.field_index == b.field_index; };
        // Sorting by word, then by field, puts every copy of one (word, field) pair side by side
        // for the merge. Example: "kick hard kick" in field 0 gives (kick,0,0), (hard,0,1),
        // (kick,0,2), which merge to kick at position 0 and hard at position 1.
        std::sort (records.begin(), records.end(), [] (const WordFromField& a, const WordFromField& b)
                   { return a.word_index != b.word_index ? a.word_index < b.word_index : a.field_index < b.field_index; });

        auto& entry = entries.emplace_back();
        entry.key = key;
        for (size_t i = 0; i < records.size();)
        {
            auto first = records[i];
            // This takes in every record of the same pair and keeps the lowest position.
            for (; i < records.size() && sameWordAndField (records[i], first); ++i)
                first.position = std::min (first.position, records[i].position);
            entry.words.push_back (first);
        }
    }

    /** Sizes the query arena for any query of up to 100 bytes. */
    void prepareForSearch()
    {
        // 32 bytes per entry are for the four per-entry arrays, and 4 per word for the word
        // scores. The rest holds the query copy and its word list: a 100-byte query needs 100
        // bytes of text and up to 100 string_views (1600 bytes on a 64-bit build).
        arena.reset (32 * entries.size() + 4 * word_hists.size() + 3072);
    }

    /** The entries that match every word of the query well enough, best first. Empty for an empty
        query, one without words, or one longer than 100 bytes. */
    std::span<const Result> search (std::string_view query)
    {
        // The 100-byte limit is what prepareForSearch sized the arena for.
        if (query.empty() || query.size() > 100)
            return {};

        // Clearing takes back the previous query's memory, which ends the life of its result list.
        arena.clear();
        auto* text = arena.template allocate<char> (query.size(), 1);
        if (text == nullptr)
            return {};
        std::memcpy (text, query.data(), query.size());
        search_helpers::to_lower (text, query.size());
        const auto queryWords = search_helpers::splitString ({ text, query.size() }, arena);
        if (queryWords.empty())
            return {};

        const auto numEntries = entries.size();
        auto* running = arena.template allocate<TempResult> (numEntries);
        auto* positions = arena.template allocate<int32_t> (numEntries);
        auto* outOfOrder = arena.template allocate<int32_t> (numEntries);
        auto* wordScores = arena.template allocate<float> (word_hists.size());
        auto* results = arena.template allocate<Result> (numEntries);
        // With zero entries or zero words, a null from a zero-item allocation is not treated as a
        // failure.
        if ((numEntries > 0 && (running == nullptr || positions == nullptr || outOfOrder == nullptr || results == nullptr))
            || (! word_hists.empty() && wordScores == nullptr))
            return {};

        for (size_t q = 0; q < queryWords.size(); ++q)
        {
            // Every stored word is scored against this query word once, so each entry below only
            // looks its scores up.
            const search_helpers::QueryWord queryWord { queryWords[q] };
            for (size_t w = 0; w < word_hists.size(); ++w)
                wordScores[w] = search_helpers::score_word (queryWord, word_text (w), word_hists[w]);

            for (size_t e = 0; e < numEntries; ++e)
            {
                // An entry that dropped out on an earlier query word stays out, because every
                // query word must match.
                if (q > 0 && running[e].score < 0.001f)
                    continue;

                int32_t position = 0;
                const auto score = entry_score (entries[e], wordScores, position);
                if (q == 0)
                {
                    // The first query word sets the starting score and position.
                    running[e] = { (uint32_t) e, score };
                    positions[e] = position;
                    outOfOrder[e] = 0;
                }
                else if (score < 0.001f)
                {
                    running[e].score = 0.0f;
                }
                else
                {
                    // A query word whose best match lies earlier in the entry than the last one
                    // counts as out of order. Example: query "bass deep" against the name "deep
                    // bass" gives positions 1 then 0, so one step out of order.
                    if (position < positions[e])
                    {
                        positions[e] = position;
                        ++outOfOrder[e];
                    }
                    // Scores multiply, so each weaker match lowers the entry's score.
                    running[e].score *= score;
                }
            }
        }

        // Each out-of-order step adds 0.1 to the divisor: one step leaves about 91% of the score.
        if (queryWords.size() >= 2)
            for (size_t e = 0; e < numEntries; ++e)
                if (outOfOrder[e] > 0)
                    running[e].score *= 1.0f / (1.0f + 0.1f * (float) outOfOrder[e]);

        // Zero scores sort to the end. std::sort is not stable, so equal scores come back in no
        // set order.
        std::sort (running, running + numEntries, [] (const TempResult& a, const TempResult& b) { return a.score > b.score; });

        // The bar is the threshold raised to the number of query words, to match the product of
        // per-word scores: with a threshold of 0.8 and two words, an entry needs 0.64.
        auto needed = threshold;
        for (size_t q = 1; q < queryWords.size(); ++q)
            needed *= threshold;

        size_t count = 0;
        // Because running is sorted best first, the first score under the bar ends the list.
        for (size_t e = 0; e < numEntries && running[e].score >= needed; ++e)
            results[count++] = { entries[running[e].entry_index].key, running[e].score };
        return { results, count };
    }

    size_t num_entries() const noexcept { return entries.size(); }
    size_t num_words() const noexcept { return word_hists.size(); }
    const Entry& entry (size_t index) const noexcept { return entries[index]; }
    std::string_view word_text (size_t index) const noexcept
    {
        const auto view = word_views[index];
        return { word_chars.data() + view.begin, view.end - view.begin };
    }

    std::vector<char> word_chars;
    std::vector<search_helpers::WordHist> word_hists;
    std::vector<search_database::WordStorage::WordView> word_views;
    // Maps each distinct word text to its index, so the same word in another entry or field reuses
    // its stored text and histogram.
    std::unordered_map<std::string, uint64_t> word_indices;
    std::vector<Entry> entries;
    // One weight per field, multiplied into each word score from that field; resetEntries sets
    // every weight to 1, so callers set their own weights after it.
    std::array<float, NumFields> field_weights {};
    float threshold = 0.1f;
    // Serves as scratch for addEntry and as the whole memory of a query; resetEntries and
    // prepareForSearch set its size.
    search_helpers::Arena arena;

private:
    size_t index_of_word (std::string_view word)
    {
        // A std::string key is built for the lookup, so every call allocates.
        std::string text { word };
        if (const auto found = word_indices.find (text); found != word_indices.end())
            return (size_t) found->second;

        const auto index = word_hists.size();
        const auto begin = (uint32_t) word_chars.size();
        word_chars.insert (word_chars.end(), word.begin(), word.end());
        word_views.push_back ({ begin, (uint32_t) word_chars.size() });
        // The histogram lets score_word cheaply reject a stored word that shares no character
        // class with the query.
        word_hists.push_back (search_helpers::word_hist (word));
        word_indices.emplace (std::move (text), (uint64_t) index);
        return index;
    }

    /** best + 0.125 sum / (sum + 1) over the entry's matching records, shrunk a little for entries
        with many words; also gives the position of the best record. */
    float entry_score (const Entry& entry, const float* wordScores, int32_t& bestPosition) const noexcept
    {
        float sum = 0.0f;
        float best = 0.0f;
        bestPosition = 0;
        for (const auto& record : entry.words)
        {
            const auto s = wordScores[record.word_index];
            // Records whose word scored nothing for this query word add nothing.
            if (s <= 0.0f)
                continue;
            const auto v = s * field_weights[(size_t) record.field_index];
            sum += v;
            if (v > best)
            {
                best = v;
                bestPosition = record.position;
            }
        }

        if (sum < 0.001f)
            return 0.0f;
        // Worked example: two records scoring 0.9 and 0.5 with weight 1 give sum 1.4 and best 0.9,
        // so 0.9 + 0.125 * 1.4 / 2.4 ≈ 0.973. The two-word shrink of 1/1.01 then makes it about
        // 0.963.
        auto score = best + 0.125f * sum / (sum + 1.0f);
        if (entry.words.size() > 1)
            score *= 1.0f / (1.0f + 0.005f * (float) entry.words.size());
        return score;
    }
};
} // namespace chowdsp

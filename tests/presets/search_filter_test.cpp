#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presets/search_filter.h"

namespace search_filter_test
{
using vamba::presets::PresetDatabase;
/** A hand-built catalogue: one pack with the given preset names. */
struct Catalogue
{
    explicit Catalogue (std::vector<std::string> presetNames, std::string packName = "Factory")
        : names (std::move (presetNames)), pack_name (std::move (packName)), presets (names.size())
    {
        pack.name = pack_name;
        for (size_t i = 0; i < names.size(); ++i)
        {
            presets[i].name = names[i];
            presets[i].pack = &pack;
        }
        pack.presets = presets;
        database.packs = { &pack, 1 };
        filter.update_search_database (database);
    }

    /** The catalogue is borrowed: the database must not write metadata for it when it ends. */
    ~Catalogue() { database.packs = {}; }

    std::vector<std::string> found (std::string_view query)
    {
        std::vector<std::string> result;
        for (const auto& [key, score] : filter.index.search (query))
            result.emplace_back (key->name);
        return result;
    }

    float score_of (std::string_view query, std::string_view name)
    {
        for (const auto& [key, score] : filter.index.search (query))
            if (key->name == name)
                return score;
        return 0.0f;
    }

    std::vector<std::string> names;
    std::string pack_name;
    std::vector<PresetDatabase::PresetInfo> presets;
    PresetDatabase::PackInfo pack;
    PresetDatabase database;
    vamba::presets::SearchFilter filter;
};

float word_score (std::string_view query, std::string_view stored)
{
    using namespace chowdsp::search_helpers;
    return score_word (QueryWord { query }, stored, word_hist (stored));
}

TEST (SearchFilter, ScoresQueriesAsTheRankingDefines)
{
    Catalogue catalogue { { "Kick Heavy", "Deep House Kit" } };

    EXPECT_NEAR (catalogue.score_of ("kick", "Kick Heavy"), (1.0f + 0.125f * 0.5f) / 1.015f, 1.0e-5f);
    EXPECT_EQ (catalogue.found ("kick"), (std::vector<std::string> { "Kick Heavy" }));

    // deep: 1 + 0.125/2 over four records; kit the same; in order, then out of order (1/1.1).
    const auto single = (1.0f + 0.125f * 0.5f) / 1.02f;
    EXPECT_NEAR (catalogue.score_of ("deep kit", "Deep House Kit"), single * single, 1.0e-4f);
    EXPECT_NEAR (catalogue.score_of ("kit deep", "Deep House Kit"), single * single / 1.1f, 1.0e-4f);
    EXPECT_NEAR (single * single, 1.085f, 1.0e-3f);
    EXPECT_NEAR (single * single / 1.1f, 0.986f, 1.0e-3f);
}

TEST (SearchFilter, ScoresWordsByPrefixContainmentAndEdits)
{
    struct WordCase
    {
        const char* query;
        const char* stored;
        float score;
    };
    const WordCase cases[] {
        { "hous", "house", 1.0f - (1.0f * 4.0f / 5.0f) / 5.0f },       // 0.84
        { "kickdrum", "kick", 0.7f / 1.08f },                           // contained at the start
        { "kick", "kick", 1.0f },
        { "kic", "kick", 1.0f / 1.02f },                                // short query, a prefix
        { "ick", "kick", 1.0f / 1.04f },                                // short query, at the end
        { "ic", "kick", 1.0f / 1.10f },                                 // in the middle
        { "kick", "heavy", 0.0f },                                      // no letter in common
        { "kick", "factory", 0.0f },
    };
    for (const auto& [query, stored, score] : cases)
        EXPECT_NEAR (word_score (query, stored), score, 1.0e-5f) << query << " / " << stored;
    EXPECT_NEAR (word_score ("hous", "house"), 0.84f, 1.0e-5f);
}

TEST (SearchFilter, SplitsWordsAndKeepsEachOncePerField)
{
    Catalogue catalogue { { "Deep House (Kit)", "R&B-Kit 2", "kit Kit kit" }, "Kit" };
    const auto& index = catalogue.filter.index;

    std::vector<std::string> words;
    for (size_t w = 0; w < index.num_words(); ++w)
        words.emplace_back (index.word_text (w));
    EXPECT_EQ (words, (std::vector<std::string> { "deep", "house", "kit", "r&b-kit", "2" }));

    const auto& repeated = index.entry (2).words;
    ASSERT_EQ (repeated.size(), 2u); // "kit" in the name (first position 0) and in the pack name
    EXPECT_EQ (repeated[0].field_index, 0);
    EXPECT_EQ (repeated[0].position, 0);
    EXPECT_EQ (repeated[1].field_index, 1);
}

TEST (SearchFilter, RefusesEmptyAndOverlongQueries)
{
    Catalogue catalogue { { "Kick Heavy" } };
    EXPECT_TRUE (catalogue.found ("").empty());
    EXPECT_TRUE (catalogue.found ("  ,, ").empty());
    EXPECT_TRUE (catalogue.found (std::string (101, 'k')).empty());
    EXPECT_TRUE (catalogue.found ("kick" + std::string (97, ' ')).empty()); // 101 bytes, whatever they hold
    EXPECT_FALSE (catalogue.found ("kick" + std::string (96, ' ')).empty());

    Catalogue empty { {} };
    EXPECT_TRUE (empty.found ("kick").empty());
    EXPECT_EQ (empty.filter.index.num_entries(), 0u);
}
} // namespace search_filter_test

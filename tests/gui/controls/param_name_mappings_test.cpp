/*
 * Tests the table that maps the tail of a parameter name to the label shown for it. The tests
 * check the table's size, the order at both ends, which tails are shortened and which are kept,
 * and how find handles an exact tail or any other text. find can also run at compile time, as the
 * static_assert shows.
 */
#include "gui/controls/param_name_mappings.h"

#include <gtest/gtest.h>

#include <set>

namespace param_name_mappings_test
{
using vamba::gui::constants::param_name_mappings;

struct LabelCase
{
    const char* tail;
    const char* label;
};
constexpr LabelCase shortened[] = {
    { "amplitude", "amp" },       { "frequency", "freq" },      { "brightness", "bright" }, { "resonance", "reso" },
    { "early decay", "early" },   { "late decay", "late" },     { "harmonics", "harm" },    { "pulse cutoff", "pulse" },
    { "mod depth", "mod dep" },   { "damping", "damp" },        { "subharmonics", "sub" },  { "saturation", "satur" },
    { "dispersion", "disper" },   { "compression", "comp" },    { "ring mod", "ring" },     { "reverb level", "reverb" },
};
constexpr LabelCase kept[] = { { "cutoff", "cutoff" }, { "pitch 1", "pitch 1" }, { "low cut", "low cut" }, { "mod freq", "mod freq" }, { "eq", "eq" } };

TEST (ParamNameMappings, HoldsFiftySevenDistinctTails)
{
    std::set<std::string_view> tails;
    for (const auto& row : param_name_mappings.rows)
        tails.insert (row.name_tail);
    // size() and the set of tails both being 57 shows that no tail appears twice.
    EXPECT_EQ (param_name_mappings.size(), 57u);
    EXPECT_EQ (tails.size(), 57u);
    EXPECT_EQ (param_name_mappings.rows.front().name_tail, "cutoff");
    EXPECT_EQ (param_name_mappings.rows.back().name_tail, "reverb level");
}

TEST (ParamNameMappings, CutsTheLongNamesAndKeepsTheRest)
{
    for (auto [tail, label] : shortened)
        EXPECT_EQ (param_name_mappings.find (tail), label) << tail;
    for (auto [tail, label] : kept)
        EXPECT_EQ (param_name_mappings.find (tail), label) << tail;

    size_t unchanged = 0;
    for (const auto& row : param_name_mappings.rows)
        unchanged += row.name_tail == row.label ? 1 : 0;
    // 57 - 16 leaves 41 rows whose label equals their tail, which holds only if each shortened
    // tail is a row and no other row shortens its tail.
    EXPECT_EQ (unchanged, 57u - std::size (shortened));
}

TEST (ParamNameMappings, LooksUpExactTextsOnly)
{
    // Lookup is exact: a different case, a trailing space, or a label used as a tail all miss, as
    // does the empty text.
    for (auto tail : { "", "Frequency", "frequency ", "freq", "gain", "pitch 3" })
        EXPECT_FALSE (param_name_mappings.find (tail).has_value()) << '"' << tail << '"';
    static_assert (param_name_mappings.find ("frequency") == std::string_view { "freq" });
}
} // namespace param_name_mappings_test

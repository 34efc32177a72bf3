/*
 * Tests filterPresetsList, which turns the browser state into a linked list of packs, each holding
 * a linked list of its matching presets. ListingRig writes two packs and reloads the database.
 * Each test then sets the search query, colour filter or pack visibility and flattens the result
 * through listing into text lines. The cases show that a pack's header stays even when none of its
 * presets match, that INIT drops out when a search narrows the list, and that a query matching
 * nothing, or one over a hundred bytes, lists everything.
 */
#include "gui/presets/preset_list_filter.h"

#include "tests/gui/presets/browser_state_rig.h"

namespace preset_list_filter_test
{
using namespace vamba;
using vamba::presets::PresetColourTag;
using vamba::test::BrowserStateRig;

/** The listing as text: a pack as "[name]" (the INIT pack as "[]"), then its presets. */
std::vector<std::string> listing (gui::presets::PresetsUIState& state)
{
    std::vector<std::string> lines;
    // Walks the pack chain through next, and within each pack the preset chain, so the lines keep
    // the order in which filterPresetsList links them.
    for (auto* pack = gui::presets::filterPresetsList (state); pack != nullptr; pack = pack->next)
    {
        lines.push_back ("[" + std::string (pack->pack->name) + "]");
        for (auto* preset = pack->presets; preset != nullptr; preset = preset->next)
            lines.emplace_back (preset->preset->name);
    }
    return lines;
}

using Lines = std::vector<std::string>;

/** Two packs beside the INIT pack: "Factory" (always first) and "Kick Pack". */
struct ListingRig : BrowserStateRig
{
    ListingRig()
    {
        write_preset ("Factory", "Snare Crack", "11111111111111111111111111111111");
        write_preset ("Factory", "Kicks Deep", "22222222222222222222222222222222");
        write_preset ("Factory", "Tom Kit", "33333333333333333333333333333333");
        write_preset ("Kick Pack", "Alpha", "44444444444444444444444444444444");
        write_preset ("Kick Pack", "Beta", "55555555555555555555555555555555");
        // The written presets are read only on reload, so the rig reloads once after writing all
        // five.
        browser().reloadDatabase();
    }
};

struct QueryCase
{
    const char* query;
    Lines listed;
};

const QueryCase queryCases[] = {
    { "", { "[]", "INIT", "[Factory]", "Kicks Deep", "Snare Crack", "Tom Kit", "[Kick Pack]", "Alpha", "Beta" } },
    // "kicks" is one edit from "kick"; the pack named "Kick Pack" lists all of its presets.
    { "kick", { "[]", "[Factory]", "Kicks Deep", "[Kick Pack]", "Alpha", "Beta" } },
    { "KICK", { "[]", "[Factory]", "Kicks Deep", "[Kick Pack]", "Alpha", "Beta" } },
    // A short word matches only words that contain it.
    { "ki", { "[]", "[Factory]", "Kicks Deep", "Tom Kit", "[Kick Pack]", "Alpha", "Beta" } },
    // Both words must match.
    { "snare crack", { "[]", "[Factory]", "Snare Crack", "[Kick Pack]" } },
    { "crack snare", { "[]", "[Factory]", "Snare Crack", "[Kick Pack]" } },
    // Nothing matches, nothing searchable, or too long: everything is listed.
    { "zzzzqqqq", { "[]", "INIT", "[Factory]", "Kicks Deep", "Snare Crack", "Tom Kit", "[Kick Pack]", "Alpha", "Beta" } },
    { " ?! ,. ", { "[]", "INIT", "[Factory]", "Kicks Deep", "Snare Crack", "Tom Kit", "[Kick Pack]", "Alpha", "Beta" } },
};

TEST_F (ListingRig, TheQueryListsTheMatchingPresetsInDatabaseOrder)
{
    for (const auto& [query, listed] : queryCases)
    {
        // Each case overwrites the query on the same state, so a case also shows that the previous
        // query leaves nothing behind.
        browser().searchQuery = query;
        EXPECT_EQ (listing (browser()), listed) << '"' << query << '"';
    }
}

TEST_F (ListingRig, AQueryOfMoreThanAHundredBytesSwitchesTheSearchOff)
{
    const Lines everything { "[]", "INIT", "[Factory]", "Kicks Deep", "Snare Crack", "Tom Kit", "[Kick Pack]", "Alpha", "Beta" };
    // 5 + 95 = 100 bytes is still searched, so only Alpha is left; one more space makes 101, and
    // the query is ignored.
    const std::string hundred = "alpha" + std::string (95, ' ');
    browser().searchQuery = hundred;
    EXPECT_EQ (listing (browser()), (Lines { "[]", "[Factory]", "[Kick Pack]", "Alpha" }));
    browser().searchQuery = hundred + " ";
    EXPECT_EQ (listing (browser()), everything);
}

TEST_F (ListingRig, TheColourFilterKeepsThePresetsOfItsTag)
{
    auto* tagged = preset_named ("Tom Kit");
    tagged->colour = PresetColourTag::red;

    browser().colourFilter = PresetColourTag::red;
    EXPECT_EQ (listing (browser()), (Lines { "[]", "[Factory]", "Tom Kit", "[Kick Pack]" }));

    // Untagged presets, INIT included, count as grey, so grey lists everything but the red Tom
    // Kit.
    browser().colourFilter = PresetColourTag::grey;
    EXPECT_EQ (listing (browser()), (Lines { "[]", "INIT", "[Factory]", "Kicks Deep", "Snare Crack", "[Kick Pack]", "Alpha", "Beta" }));

    // Query and tag apply together: "kit" matches Tom Kit, which is also the only red preset.
    browser().searchQuery = "kit";
    browser().colourFilter = PresetColourTag::red;
    EXPECT_EQ (listing (browser()), (Lines { "[]", "[Factory]", "Tom Kit", "[Kick Pack]" }));
}

TEST_F (ListingRig, AHiddenPackListsNothingAndThePackFiltersFollowTheDatabase)
{
    // Marking Factory inactive removes its header as well as its presets, unlike a pack whose
    // presets merely fail to match.
    host.values().preset_packs_state.set (nlohmann::json::parse (R"({"Factory": {"is_active": false}})"));
    EXPECT_EQ (listing (browser()), (Lines { "[]", "INIT", "[Kick Pack]", "Alpha", "Beta" }));

    const auto& filters = browser().packFilters;
    ASSERT_EQ (filters.size(), browser().database->packs.size());
    // packFilters holds one pair per database pack, in the same order: the pack's address and
    // whether that pack is shown.
    for (size_t i = 0; i < filters.size(); ++i)
    {
        EXPECT_EQ (filters[i].first, &browser().database->packs[i]);
        EXPECT_EQ (filters[i].second, browser().database->packs[i].name != "Factory");
    }
}

TEST_F (BrowserStateRig, TheSearchHasRoomForALargeLibrary)
{
    // Hundreds of presets with many distinct words need more working memory than a small fixed
    // scratch gives; a search without room would list everything.
    constexpr int numPresets = 700;
    for (int i = 0; i < numPresets; ++i)
        write_preset ("Big", "Preset" + std::to_string (i) + " word" + std::to_string (i), juce::String::toHexString (i).paddedLeft ('0', 32).toStdString());
    write_preset ("Big", "Zebra", "ffffffffffffffffffffffffffffffff");
    browser().reloadDatabase();

    // 5 + 94 = 99 bytes keeps the query under the limit, so the search really runs over all 701
    // presets.
    browser().searchQuery = "zebra" + std::string (94, ' ');
    EXPECT_EQ (listing (browser()), (Lines { "[]", "[Big]", "Zebra" }));
}
} // namespace preset_list_filter_test

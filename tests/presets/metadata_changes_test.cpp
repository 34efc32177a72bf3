#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "presets/metadata_changes.h"

namespace metadata_changes_test
{
using vamba::presets::FolderMove;
using vamba::presets::MemberSet;
using vamba::presets::MetadataChange;
using vamba::presets::MetadataChanges;

MetadataChange tagged (const std::string& path, const char* colour, int64_t at = 0)
{
    return { MemberSet { path, "colour_tag", colour }, at };
}

MetadataChange moved (const std::string& from, const std::string& to, std::optional<std::vector<std::string>> names = std::nullopt, int64_t at = 0)
{
    return { FolderMove { from, to, std::move (names) }, at };
}

nlohmann::json colour (const char* text) { return { { "colour_tag", text } }; }

struct ApplyCase
{
    const char* label;
    nlohmann::json before;
    MetadataChanges changes;
    nlohmann::json after;
};

TEST (MetadataChanges, AreAppliedInTheirOrderAndAMoveTakesOnlyWhatItMoved)
{
    const ApplyCase cases[] = {
        { "a tag, then a rename: the rename carries the newer tag",
          { { "/p/Drums/Kick.orvelo", colour ("red") } },
          { tagged ("/p/Drums/Kick.orvelo", "yellow"), moved ("/p/Drums", "/p/Beats") },
          { { "/p/Beats/Kick.orvelo", colour ("yellow") } } },
        { "a rename, then a tag at the new place: the tag stays",
          { { "/p/Drums/Kick.orvelo", colour ("red") } },
          { moved ("/p/Drums", "/p/Beats"), tagged ("/p/Beats/Kick.orvelo", "yellow") },
          { { "/p/Beats/Kick.orvelo", colour ("yellow") } } },
        { "a folder whose name only begins the same stays",
          { { "/p/Drums", { { "pack_user_tag", true } } }, { "/p/Drums2/Kick.orvelo", colour ("red") } },
          { moved ("/p/Drums", "/p/Beats") },
          { { "/p/Beats", { { "pack_user_tag", true } } }, { "/p/Drums2/Kick.orvelo", colour ("red") } } },
        { "a put-back takes its folder and its named files, not the rest below the old place",
          { { "/p/Drums", { { "pack_user_tag", true } } },
            { "/p/Drums/Kick.orvelo", colour ("red") },
            { "/p/Drums/Other.orvelo", colour ("orange") },
            { "/p/Drums/Sub/Kick.orvelo", colour ("yellow") } },
          { moved ("/p/Drums", "/p/Drums(2)", std::vector<std::string> { "Kick.orvelo" }) },
          { { "/p/Drums(2)", { { "pack_user_tag", true } } },
            { "/p/Drums(2)/Kick.orvelo", colour ("red") },
            { "/p/Drums/Other.orvelo", colour ("orange") },
            { "/p/Drums/Sub/Kick.orvelo", colour ("yellow") } } },
        { "a second move of the same folder finds nothing left to take",
          { { "/p/Drums/Kick.orvelo", colour ("red") } },
          { moved ("/p/Drums", "/p/Beats"), moved ("/p/Drums", "/p/Toms") },
          { { "/p/Beats/Kick.orvelo", colour ("red") } } },
        { "the empty key is no folder",
          { { "", { { "pack_user_tag", false } } } },
          { moved ("", "/p/Beats") },
          { { "", { { "pack_user_tag", false } } } } },
    };

    for (const auto& c : cases)
    {
        auto document = c.before;
        vamba::presets::apply_metadata_changes (document, c.changes);
        EXPECT_EQ (document, c.after) << c.label;
    }
}

TEST (MetadataChanges, OfSeveralRunsGoInTheOrderTheyWereMade)
{
    const MetadataChanges earlierRun { tagged ("/p/A.orvelo", "red", 100), moved ("/p/Drums", "/p/Beats", std::nullopt, 300) };
    const MetadataChanges thisRun { tagged ("/p/Drums/Kick.orvelo", "orange", 200), tagged ("/p/B.orvelo", "yellow", 300), tagged ("/p/Beats/Kick.orvelo", "grey", 400) };
    const std::span<const MetadataChange> sources[] = { earlierRun, thisRun };

    const auto ordered = vamba::presets::in_order_made (sources);
    std::vector<int64_t> stamps;
    for (const auto& change : ordered)
        stamps.push_back (change.made_at);
    EXPECT_EQ (stamps, (std::vector<int64_t> { 100, 200, 300, 300, 400 }));
    // At the same millisecond the earlier source comes first.
    EXPECT_TRUE (std::holds_alternative<FolderMove> (ordered[2].what));

    nlohmann::json document = nlohmann::json::object();
    vamba::presets::apply_metadata_changes (document, ordered);
    EXPECT_EQ (document, (nlohmann::json { { "/p/A.orvelo", colour ("red") }, { "/p/B.orvelo", colour ("yellow") }, { "/p/Beats/Kick.orvelo", colour ("grey") } }));
}

TEST (MetadataChanges, ReadBackAsWrittenAndRefuseAShapeTheyDoNotKnow)
{
    const MetadataChanges changes { tagged ("/p/Drums/Kick.orvelo", "red", 5), moved ("/p/Drums", "/p/Beats", std::nullopt, 6), moved ("/p/Old", "/p/Old(2)", std::vector<std::string> { "a.orvelo", "b.orvelo" }, 7) };
    const auto read = vamba::presets::metadata_changes_from_json (vamba::presets::metadata_changes_to_json (changes));
    ASSERT_EQ (read.size(), changes.size());
    for (size_t i = 0; i < changes.size(); ++i)
        EXPECT_EQ (vamba::presets::metadata_changes_to_json (std::span { &read[i], 1 }), vamba::presets::metadata_changes_to_json (std::span { &changes[i], 1 })) << i;

    const nlohmann::json refused[] = {
        nlohmann::json::object(),
        nlohmann::json::array ({ 5 }),
        nlohmann::json::array ({ { { "set", "/p/a" }, { "member", "colour_tag" }, { "value", "red" } } }),
        nlohmann::json::array ({ { { "set", "/p/a" }, { "member", "colour_tag" }, { "made_at", 1 } } }),
        nlohmann::json::array ({ { { "move", "/p/a" }, { "made_at", 1 } } }),
        nlohmann::json::array ({ { { "move", "/p/a" }, { "to", "/p/b" }, { "only_names", { 1 } }, { "made_at", 1 } } }),
        nlohmann::json::array ({ { { "made_at", 1 } } }),
    };
    for (const auto& list : refused)
        EXPECT_THROW (vamba::presets::metadata_changes_from_json (list), std::runtime_error) << list.dump();
}
} // namespace metadata_changes_test

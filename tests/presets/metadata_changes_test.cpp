/*
 * Tests the log of preset-metadata edits. A log holds member sets and folder moves, each stamped
 * with made_at. apply_metadata_changes plays a list onto a JSON document keyed by absolute path. A
 * move carries entries under its old folder to the new one, or only named files when it lists
 * them. in_order_made merges lists from several runs by stamp. The JSON readers accept only the
 * shapes and places in ChangePlaces that the program itself writes. without_sets_of_gone drops a
 * set whose entry, after every later move, no longer stands. The small helpers build changes and
 * document entries.
 */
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

// Builds a change setting colour_tag on one path. The stamp defaults to 0 for tests that care only
// about list order.
MetadataChange tagged (const std::string& path, const char* colour, int64_t at = 0)
{
    return { MemberSet { path, "colour_tag", colour }, at };
}

// With no names, the move takes the folder and everything below it. With a list, it takes the
// folder's own entry and only those file names directly inside it.
MetadataChange moved (const std::string& from, const std::string& to, std::optional<std::vector<std::string>> names = std::nullopt, int64_t at = 0)
{
    return { FolderMove { from, to, std::move (names) }, at };
}

// The value one document entry holds for a coloured preset: an object with a single colour_tag
// member.
nlohmann::json colour (const char* text) { return { { "colour_tag", text } }; }

/** The preset folder and the initial preset the kept changes of these tests may name. */
const vamba::presets::ChangePlaces places { "/p", "/s/INIT.orvelo" };

// A document before, the changes played onto it in list order, and the document expected after.
struct ApplyCase
{
    const char* label;
    nlohmann::json before;
    MetadataChanges changes;
    nlohmann::json after;
};

// These cases show that changes play strictly in list order, and that a move matches its folder
// only at a separator. "/p/Drums2" is not inside "/p/Drums". A named move leaves "Other" behind,
// and also "Sub/Kick", since names reach only the folder's direct children. After a first move has
// emptied "/p/Drums", a second move of it carries nothing. An empty "from" key is never taken as a
// folder.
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

    // Each case works on its own copy of `before`, so the table stays as written.
    for (const auto& c : cases)
    {
        auto document = c.before;
        vamba::presets::apply_metadata_changes (document, c.changes);
        EXPECT_EQ (document, c.after) << c.label;
    }
}

// Two runs are merged by stamp: 100, 200, 300, 300, 400. On a tie, the change of the earlier
// source comes first, so the move at 300 precedes the yellow tag at 300. Played in that order,
// orange lands on /p/Drums/Kick at 200. The move at 300 carries it to /p/Beats/Kick, and grey at
// 400 overwrites it there. That leaves three entries.
TEST (MetadataChanges, OfSeveralRunsGoInTheOrderTheyWereMade)
{
    const MetadataChanges earlierRun { tagged ("/p/A.orvelo", "red", 100), moved ("/p/Drums", "/p/Beats", std::nullopt, 300) };
    const MetadataChanges thisRun { tagged ("/p/Drums/Kick.orvelo", "orange", 200), tagged ("/p/B.orvelo", "yellow", 300), tagged ("/p/Beats/Kick.orvelo", "grey", 400) };
    // The order of this array is the source order that breaks ties between equal stamps.
    const std::span<const MetadataChange> sources[] = { earlierRun, thisRun };

    // ordered[2] must be the FolderMove, the tie case the comment below checks.
    const auto ordered = vamba::presets::in_order_made (sources);
    std::vector<int64_t> stamps;
    for (const auto& change : ordered)
        stamps.push_back (change.made_at);
    EXPECT_EQ (stamps, (std::vector<int64_t> { 100, 200, 300, 300, 400 }));
    // At the same millisecond the earlier source comes first.
    EXPECT_TRUE (std::holds_alternative<FolderMove> (ordered[2].what));

    // The merged list is played onto an empty document, so the result shows the effect of the
    // merge order alone.
    nlohmann::json document = nlohmann::json::object();
    vamba::presets::apply_metadata_changes (document, ordered);
    EXPECT_EQ (document, (nlohmann::json { { "/p/A.orvelo", colour ("red") }, { "/p/B.orvelo", colour ("yellow") }, { "/p/Beats/Kick.orvelo", colour ("grey") } }));
}

TEST (MetadataChanges, ReadBackAsWrittenAndRefuseAShapeTheyDoNotKnow)
{
    const MetadataChanges changes { tagged ("/p/Drums/Kick.orvelo", "red", 5), moved ("/p/Drums", "/p/Beats", std::nullopt, 6), moved ("/p/Old", "/p/Old(2)", std::vector<std::string> { "a.orvelo", "b.orvelo" }, 7) };
    // Round trip: written to JSON, then read back against `places`. Every path used here lies
    // under "/p".
    const auto read = vamba::presets::metadata_changes_from_json (vamba::presets::metadata_changes_to_json (changes), places);
    ASSERT_EQ (read.size(), changes.size());
    for (size_t i = 0; i < changes.size(); ++i)
        EXPECT_EQ (vamba::presets::metadata_changes_to_json (std::span { &read[i], 1 }), vamba::presets::metadata_changes_to_json (std::span { &changes[i], 1 })) << i;

    // Refused in turn: an object instead of an array; a bare number; a set without made_at; a set
    // without value; a move without "to"; only_names holding a number; and an entry with nothing
    // but a stamp.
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
        EXPECT_THROW (vamba::presets::metadata_changes_from_json (list, places), std::runtime_error) << list.dump();
}
// A one-element change list and whether metadata_changes_from_json should accept it (taken) or
// throw.
struct ReadCase
{
    const char* label;
    nlohmann::json change;
    bool taken;
};

// A set entry in the written JSON form, always stamped 1, so only its path, member or value
// decides the case.
nlohmann::json set_of (const std::string& path, const char* member, nlohmann::json value)
{
    return { { "set", path }, { "member", member }, { "value", std::move (value) }, { "made_at", 1 } };
}

// A move entry with no only_names, stamped 1.
nlohmann::json move_of (const std::string& from, const std::string& to)
{
    return { { "move", from }, { "to", to }, { "made_at", 1 } };
}

// These cases show what is accepted. colour_tag takes only the four lowercase texts. pack_user_tag
// takes only a boolean, on a folder inside "/p" but not "/p" itself. The initial preset takes a
// colour but no pack flag. A move must stay inside "/p". Refused are paths that are relative or
// hold ".", "..", an empty part, a trailing separator or a NUL, along with names containing
// separators and extra members. The last two cases refuse a fractional stamp, and one that does
// not fit int64_t.
TEST (MetadataChanges, AreReadOnlyAsTheProgramWritesThem)
{
    const ReadCase cases[] = {
        { "each of the four colours", nlohmann::json::array ({ set_of ("/p/D/a", "colour_tag", "grey"), set_of ("/p/D/b", "colour_tag", "yellow"), set_of ("/p/D/c", "colour_tag", "orange"), set_of ("/p/D/d", "colour_tag", "red") }), true },
        { "a pack's flag", nlohmann::json::array ({ set_of ("/p/D", "pack_user_tag", true) }), true },
        { "the initial preset's colour", nlohmann::json::array ({ set_of ("/s/INIT.orvelo", "colour_tag", "red") }), true },
        { "a move inside the preset folder", nlohmann::json::array ({ move_of ("/p/D", "/p/E") }), true },
        { "a colour of another case", nlohmann::json::array ({ set_of ("/p/D/a", "colour_tag", "Red") }), false },
        { "a colour that is no text", nlohmann::json::array ({ set_of ("/p/D/a", "colour_tag", 3) }), false },
        { "a colour in an array", nlohmann::json::array ({ set_of ("/p/D/a", "colour_tag", nlohmann::json::array ({ "red" })) }), false },
        { "a pack flag that is a text", nlohmann::json::array ({ set_of ("/p/D", "pack_user_tag", "yes") }), false },
        { "a member the program does not set", nlohmann::json::array ({ set_of ("/p/D/a", "name", "red") }), false },
        { "the initial preset's pack flag", nlohmann::json::array ({ set_of ("/s/INIT.orvelo", "pack_user_tag", true) }), false },
        { "another file of the settings folder", nlohmann::json::array ({ set_of ("/s/other.orvelo", "colour_tag", "red") }), false },
        { "the preset folder itself", nlohmann::json::array ({ set_of ("/p", "pack_user_tag", true) }), false },
        { "a folder beside it of a longer name", nlohmann::json::array ({ set_of ("/p2/D/a", "colour_tag", "red") }), false },
        { "a relative path", nlohmann::json::array ({ set_of ("p/D/a", "colour_tag", "red") }), false },
        { "a \"..\" part", nlohmann::json::array ({ set_of ("/p/D/../../etc", "colour_tag", "red") }), false },
        { "a \".\" part", nlohmann::json::array ({ set_of ("/p/./D", "pack_user_tag", true) }), false },
        { "an empty part", nlohmann::json::array ({ set_of ("/p//D", "pack_user_tag", true) }), false },
        { "a trailing separator", nlohmann::json::array ({ set_of ("/p/D/", "pack_user_tag", true) }), false },
        { "a NUL inside a name", nlohmann::json::array ({ set_of (std::string ("/p/D/a\0b", 8), "colour_tag", "red") }), false },
        { "a move out of the preset folder", nlohmann::json::array ({ move_of ("/p/Factory", "/elsewhere/Factory") }), false },
        { "a move into it from outside", nlohmann::json::array ({ move_of ("/elsewhere", "/p/D") }), false },
        { "a move of names with a separator", nlohmann::json::array ({ { { "move", "/p/D" }, { "to", "/p/E" }, { "only_names", { "a/b" } }, { "made_at", 1 } } }), false },
        { "a move of \"..\"", nlohmann::json::array ({ { { "move", "/p/D" }, { "to", "/p/E" }, { "only_names", { ".." } }, { "made_at", 1 } } }), false },
        { "a member beside a set's", nlohmann::json::array ({ { { "set", "/p/D/a" }, { "member", "colour_tag" }, { "value", "red" }, { "made_at", 1 }, { "note", 1 } } }), false },
        { "a member beside a move's", nlohmann::json::array ({ { { "move", "/p/D" }, { "to", "/p/E" }, { "made_at", 1 }, { "set", "/p/D" } } }), false },
        { "a change of an unknown kind", nlohmann::json::array ({ { { "paint", "/p/D" }, { "made_at", 1 } } }), false },
        { "a time that is not an integer", nlohmann::json::array ({ { { "move", "/p/D" }, { "to", "/p/E" }, { "made_at", 1.5 } } }), false },
        { "a time beyond any", nlohmann::json::array ({ { { "move", "/p/D" }, { "to", "/p/E" }, { "made_at", 18446744073709551615ull } } }), false },
    };

    // Each case must either pass silently or throw std::runtime_error; any other exception also
    // fails the case.
    for (const auto& c : cases)
    {
        if (c.taken)
            EXPECT_NO_THROW (vamba::presets::metadata_changes_from_json (c.change, places)) << c.label;
        else
            EXPECT_THROW (vamba::presets::metadata_changes_from_json (c.change, places), std::runtime_error) << c.label;
    }
}

// A change list and the stamps of the changes without_sets_of_gone must keep, in their order.
struct GoneCase
{
    const char* label;
    MetadataChanges changes;
    /** The stamps of the changes kept. */
    std::vector<int64_t> kept;
};

// A set survives only if the path its entry reaches, after every later move, still stands.
// Example: a set at /p/Drums/Kick is followed by Drums→Toms and Toms→Beats. It ends at
// /p/Beats/Kick, so it is kept. A set made after a move, at the old place, or left out of a named
// move, stays at /p/Drums and is dropped. In every case here the moves themselves are kept.
TEST (MetadataChanges, ASetOfAnEntryThatIsGoneIsDroppedWhereTheMovesAfterItTookIt)
{
    // Only "/p/Beats" and what lies in it stand.
    const auto gone = [] (const std::string& path) { return ! (path == "/p/Beats" || path.starts_with ("/p/Beats/")); };
    const GoneCase cases[] = {
        { "a set of a place that stands", { tagged ("/p/Beats/Kick.orvelo", "red", 1) }, { 1 } },
        { "a set of a place that is gone", { tagged ("/p/Drums/Kick.orvelo", "red", 1) }, {} },
        { "a set, then the move that took it where it stands", { tagged ("/p/Drums/Kick.orvelo", "red", 1), moved ("/p/Drums", "/p/Beats", std::nullopt, 2) }, { 1, 2 } },
        { "a set, then two moves", { tagged ("/p/Drums/Kick.orvelo", "red", 1), moved ("/p/Drums", "/p/Toms", std::nullopt, 2), moved ("/p/Toms", "/p/Beats", std::nullopt, 3) }, { 1, 2, 3 } },
        { "a move, then a set at the old place", { moved ("/p/Drums", "/p/Beats", std::nullopt, 1), tagged ("/p/Drums/Kick.orvelo", "red", 2) }, { 1 } },
        { "a set, then a move that leaves it out", { tagged ("/p/Drums/Kick.orvelo", "red", 1), moved ("/p/Drums", "/p/Beats", std::vector<std::string> { "Snare.orvelo" }, 2) }, { 2 } },
    };

    for (const auto& c : cases)
    {
        std::vector<int64_t> stamps;
        // Only the stamps are compared, so each case shows which changes were kept and in what
        // order.
        for (const auto& change : vamba::presets::without_sets_of_gone (c.changes, gone))
            stamps.push_back (change.made_at);
        EXPECT_EQ (stamps, c.kept) << c.label;
    }
}
} // namespace metadata_changes_test

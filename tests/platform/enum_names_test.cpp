/*
 * Checks the compile-time enum helpers against a table listing every Voice enumerator with its
 * per-voice constants. It then checks lookups that must fail, and an enumeration that names itself
 * through an enum_table specialisation. The static_asserts show the helpers work in constant
 * expressions. The runtime test walks each row and compares index, value, name and the four
 * constant tables at the same index.
 */
#include "dsp/params/voice.h"

#include <gtest/gtest.h>

#include <string_view>

namespace enum_names_test
{
using vamba::Voice;

// Per enumerator: its identifier, then the expected entries of voice_names, voice_display_names,
// voice_param_prefixes and voice_notes.
struct VoiceRow
{
    Voice voice;
    std::string_view name, shortName, ownName, prefix;
    int16_t note;
};

// Rows follow enumerator order, so row i describes the enumerator whose value is i, and the notes
// run from 60 to 77.
constexpr VoiceRow voices[] = {
    { Voice::Kick_A, "Kick_A", "kick a", "kick a", "kick_a_", 60 },
    { Voice::Kick_B, "Kick_B", "kick b", "kick b", "kick_b_", 61 },
    { Voice::Snare_A, "Snare_A", "snare a", "snare a", "snare_a_", 62 },
    { Voice::Snare_B, "Snare_B", "snare b", "snare b", "snare_b_", 63 },
    { Voice::High_Hat_Closed_A, "High_Hat_Closed_A", "hat a", "hat a", "hat_a_", 64 },
    { Voice::High_Hat_Closed_B, "High_Hat_Closed_B", "hat b", "hat b", "hat_b_", 65 },
    { Voice::High_Hat_Open, "High_Hat_Open", "hat op", "hat op", "hat_open_", 66 },
    { Voice::Tom_Low, "Tom_Low", "tom l", "tom low", "tom_low_", 67 },
    { Voice::Tom_High, "Tom_High", "tom h", "tom high", "tom_high_", 68 },
    { Voice::Clap, "Clap", "clap", "clap", "clap_", 69 },
    { Voice::Rimshot, "Rimshot", "rimshot", "rim", "rim_", 70 },
    { Voice::Conga_Low, "Conga_Low", "conga l", "conga low", "cong_low_", 71 },
    { Voice::Conga_High, "Conga_High", "conga h", "conga high", "cong_hi_", 72 },
    { Voice::Ride, "Ride", "ride", "ride", "ride_", 73 },
    { Voice::Tonal, "Tonal", "tonal", "tonal", "tonal_", 74 },
    { Voice::Cowbell, "Cowbell", "cowbell", "cowbell", "cowbell_", 75 },
    { Voice::Block, "Block", "block", "block", "block_", 76 },
    { Voice::Crash, "Crash", "crash", "crash", "crash_", 77 },
};

static_assert (vamba::enum_count<Voice>() == 18);
static_assert (vamba::enum_name (Voice::High_Hat_Open) == "High_Hat_Open");
static_assert (vamba::enum_values<Voice>()[17] == Voice::Crash);
static_assert (vamba::enum_cast<Voice> ("Tonal") == Voice::Tonal);

TEST (Voice, EnumeratorsHaveTheirOrderNamesAndTables)
{
    // Comparing sizes first keeps the loop from indexing past the helper tables.
    ASSERT_EQ (std::size (voices), vamba::enum_count<Voice>());
    const auto values = vamba::enum_values<Voice>();
    const auto names = vamba::enum_names<Voice>();

    for (size_t i = 0; i < std::size (voices); ++i)
    {
        const auto& row = voices[i];
        EXPECT_EQ (static_cast<size_t> (row.voice), i);
        EXPECT_EQ (values[i], row.voice);
        EXPECT_EQ (names[i], row.name);
        EXPECT_EQ (vamba::enum_name (row.voice), row.name);
        EXPECT_EQ (vamba::enum_index (row.voice), i);
        EXPECT_EQ (vamba::enum_value<Voice> (i), row.voice);
        EXPECT_EQ (vamba::enum_cast<Voice> (row.name), row.voice);
        EXPECT_EQ (vamba::constants::voice_names[i], row.shortName);
        EXPECT_EQ (vamba::constants::voice_display_names[i], row.ownName);
        EXPECT_EQ (vamba::constants::voice_param_prefixes[i], row.prefix);
        EXPECT_EQ (vamba::constants::voice_notes[i], row.note);
    }
}

TEST (Voice, UnknownNamesIndicesAndValuesGiveNothing)
{
    // Lookup is exact: the empty string, other casing, a trailing blank and the partial "Tom" all
    // fail.
    for (std::string_view text : { "", "kick_a", "KICK_A", "Kick_A ", "Tom" })
        EXPECT_FALSE (vamba::enum_cast<Voice> (text).has_value()) << text;

    // 18 is one past Crash, the last index.
    EXPECT_FALSE (vamba::enum_value<Voice> (18).has_value());
    EXPECT_FALSE (vamba::enum_index (static_cast<Voice> (18)).has_value());
    // Unlike the optional-returning lookups, enum_name answers an unknown value with an empty
    // string.
    EXPECT_EQ (vamba::enum_name (static_cast<Voice> (-1)), "");
}

enum class Rhythm
{
    Eighth,
    Sixteenth,
};

} // namespace enum_names_test

// Specialising enum_table gives Rhythm names that are not its identifiers, such as "1/8", and the
// test expects a count of 2, one per entry.
template <>
struct vamba::enum_table<enum_names_test::Rhythm>
{
    using Rhythm = enum_names_test::Rhythm;
    static constexpr std::array<enum_entry<Rhythm>, 2> entries { { { Rhythm::Eighth, "1/8" }, { Rhythm::Sixteenth, "1/16" } } };
};

namespace enum_names_test
{
TEST (EnumNames, AnEnumerationMayNameItselfFreely)
{
    EXPECT_EQ (vamba::enum_name (Rhythm::Sixteenth), "1/16");
    EXPECT_EQ (vamba::enum_cast<Rhythm> ("1/8"), Rhythm::Eighth);
    EXPECT_EQ (vamba::enum_count<Rhythm>(), 2u);
}
} // namespace enum_names_test

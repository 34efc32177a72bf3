/*
 * Builds the drum voice parameter tree under an empty parent group and checks its shape against
 * the table of eighteen voice sets. The fixture walks the tree depth-first into host order once,
 * and the tests read that one list. The checks cover the tree's own entries, each set's span and
 * last parameter, the two velocity settings at the end, identifier uniqueness, and that the parent
 * group stays empty.
 */
#include <gtest/gtest.h>

#include "dsp/params/drum_voices_params.h"
#include "tests/dsp/params/voice_set_rows.h"

namespace whole_tree_test
{
using namespace vamba::test;

// One voice set: its identifier prefix, its parameter count, the host index of its first parameter
// and the identifier of its last.
struct SetRow
{
    const char* prefix;
    int count;
    size_t start;
    const char* last;
};

// The eighteen voice sets in registration (host) order, which is not vamba::Voice order: each
// set's parameter count, the host index of its first parameter and its last parameter (the
// strip's last ducking switch, except for the two hats that register parameters after the strip).
constexpr SetRow sets[] = {
    { "kick_a_", 58, 0, "kick_a_mixer_dkCrash" },
    { "kick_b_", 59, 58, "kick_b_mixer_dkCrash" },
    { "snare_a_", 61, 117, "snare_a_mixer_dkCrash" },
    { "snare_b_", 60, 178, "snare_b_mixer_dkCrash" },
    { "clap_", 57, 238, "clap_mixer_dkCrash" },
    { "hat_a_", 54, 295, "hat_a_mixer_dkCrash" },
    { "hat_b_", 58, 349, "hat_b_fm_depth" },
    { "hat_open_", 61, 407, "hat_open_bal_cutoff" },
    { "ride_", 55, 468, "ride_mixer_dkCrash" },
    { "crash_", 54, 523, "crash_mixer_dkCrash" },
    { "tom_low_", 56, 577, "tom_low_mixer_dkCrash" },
    { "tom_high_", 56, 633, "tom_high_mixer_dkCrash" },
    { "cong_low_", 52, 689, "cong_low_mixer_dkCrash" },
    { "cong_hi_", 52, 741, "cong_hi_mixer_dkCrash" },
    { "rim_", 61, 793, "rim_mixer_dkCrash" },
    { "block_", 50, 854, "block_mixer_dkCrash" },
    { "cowbell_", 53, 904, "cowbell_mixer_dkCrash" },
    { "tonal_", 51, 957, "tonal_mixer_dkCrash" },
};

// The 1008 parameters of the eighteen sets plus the two velocity settings.
constexpr size_t numDrumVoiceParameters = 1010;

struct WholeTreeTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    vamba::dsp::DrumVoicesParams tree { &root };
    // Members initialise in declaration order, so this walk runs only after the tree is fully
    // built under root.
    std::vector<juce::RangedAudioParameter*> params = walk (tree);
};

TEST_F (WholeTreeTest, HoldsTheEighteenSetsThenTheTwoVelocitySettings)
{
    const auto entries = own_entries (tree);
    ASSERT_EQ (entries.groups.size(), std::size (sets));
    for (size_t i = 0; i < entries.groups.size(); ++i)
    {
        SCOPED_TRACE (sets[i].prefix);
        // Positions count parameters and groups alike, so group i at position i means all eighteen
        // groups come before either velocity parameter.
        EXPECT_EQ (entries.group_positions[i], i);
        EXPECT_EQ (entries.groups[i]->count(), sets[i].count);
        EXPECT_TRUE (entries.groups[i]->getName().empty());
    }
    EXPECT_EQ (entries.parameter_ids, (std::vector<std::string> { "velocity_mode", "velocity_low_trigger" }));
    EXPECT_TRUE (tree.getName().empty());
}

TEST_F (WholeTreeTest, EachSetTakesItsPlaceInTheHostOrder)
{
    ASSERT_EQ (params.size(), numDrumVoiceParameters);
    EXPECT_EQ (tree.count(), (int) numDrumVoiceParameters);

    size_t next = 0;
    for (const auto& set : sets)
    {
        SCOPED_TRACE (set.prefix);
        // Each start must equal the running sum of earlier counts: kick_b_ starts at 58, and
        // snare_a_ at 58 + 59 = 117.
        EXPECT_EQ (set.start, next); // the table adds up
        next = set.start + (size_t) set.count;

        // Every parameter of the span carries the set's prefix.
        for (size_t i = set.start; i < next; ++i)
            EXPECT_TRUE (id_of (*params[i]).starts_with (set.prefix)) << i << " " << id_of (*params[i]);
        EXPECT_EQ (id_of (*params[next - 1]), set.last);
    }
    // 957 + 51 for tonal_ gives 1008, leaving indices 1008 and 1009 for the velocity settings.
    EXPECT_EQ (next, 1008u);

    EXPECT_EQ (id_of (*params.front()), "kick_a_frequency");
    EXPECT_EQ (id_of (*params[1008]), "velocity_mode");
    EXPECT_EQ (id_of (*params[1009]), "velocity_low_trigger");
}

TEST_F (WholeTreeTest, EveryIdentifierIsUnique)
{
    expect_unique_identifiers (params);
}

TEST_F (WholeTreeTest, TheTreeIsNotRegisteredInItsParent)
{
    // The tree only holds root as a parent pointer; none of its parameters or groups are added to
    // root.
    EXPECT_EQ (root.count(), 0);
}
} // namespace whole_tree_test

/*
 * Checks the drum-voice parameter tree: the order of its eighteen voice sets and two velocity
 * settings, where each set begins in the host order walked from it, the velocity settings' ranges
 * and texts, that no group has a name, and that registered members give up ownership to their
 * group. The fixture walks the tree once when it is built, so every test reads the same flat list.
 * The lifetime test instead builds the tree on the heap under an allocation counter and checks
 * that teardown frees as much as the build allocated.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dsp/params/drum_voices_params.h"
#include "tests/dsp/params/voice_set_rows.h"
#include "tests/support/alloc_counter.h"

namespace drum_voices_params_test
{
using namespace vamba::test;
using vamba::dsp::DrumVoicesParams;

// Members are built in declaration order, so root exists before the voices take its address, and
// the voices exist before they are walked into params.
struct DrumVoicesParamsTest : ::testing::Test
{
    chowdsp::ParamHolder root;
    DrumVoicesParams voices { &root };
    std::vector<juce::RangedAudioParameter*> params = walk (voices);

    size_t index_of (const juce::RangedAudioParameter* param) const
    {
        // A parameter that is not in the list gives params.size(), one past the last index,
        // because std::find returns end when nothing matches.
        return (size_t) (std::find (params.begin(), params.end(), param) - params.begin());
    }
};

// Where each of these sets starts in the host order and how many parameters it has (its own,
// then its strip's 25).
struct SetPlace
{
    // Identifier of the set's first parameter, which must sit at start.
    const char* first_id;
    // Zero-based index of that first parameter in the walked list.
    size_t start;
    size_t count;
};

// Each start is the previous start plus the previous count: 0 + 58 = 58, 58 + 59 = 117, 117 + 61 =
// 178, 178 + 60 = 238, and 238 + 57 = 295 is where hat a begins.
constexpr SetPlace setPlaces[] = {
    { "kick_a_frequency", 0, 33 + 25 },
    { "kick_b_frequency", 58, 34 + 25 },
    { "snare_a_noise_level", 117, 36 + 25 },
    { "snare_b_noise_level", 178, 35 + 25 },
    { "clap_resfreq", 238, 32 + 25 },
};

TEST_F (DrumVoicesParamsTest, SetsStandInTheTableOrderThenTheVelocitySettings)
{
    // The tree's direct entries, split into its groups, the positions at which those groups were
    // entered, and the identifiers of its own parameters.
    const auto entries = own_entries (voices);

    const std::vector<const chowdsp::ParamHolder*> expectedSets {
        &voices.kick_a,  &voices.kick_b,   &voices.snare_a,   &voices.snare_b,    &voices.clap, &voices.hat_a,
        &voices.hat_b,   &voices.hat_open, &voices.ride,      &voices.crash,      &voices.tom_low,
        &voices.tom_high, &voices.conga_low, &voices.conga_high, &voices.rim,      &voices.block,
        &voices.cowbell, &voices.tonal,
    };
    EXPECT_EQ (entries.groups, expectedSets);
    // A group entered at position i after i earlier groups means no parameter was entered ahead of
    // any group.
    for (size_t i = 0; i < entries.group_positions.size(); ++i)
        EXPECT_EQ (entries.group_positions[i], i); // every set before any parameter

    EXPECT_EQ (entries.parameter_ids, (std::vector<std::string> { "velocity_mode", "velocity_low_trigger" }));
    // Eighteen sets plus the two velocity settings make twenty direct entries.
    EXPECT_EQ (entries.groups.size() + entries.parameter_ids.size(), 20u);

    // The clap is fifth although vamba::Voice counts it tenth; the crash tenth although it is last there.
    EXPECT_EQ (entries.groups[4], &voices.clap);
    EXPECT_EQ (entries.groups[9], &voices.crash);
}

TEST_F (DrumVoicesParamsTest, HostOrderRunsFromKickAToTheVelocitySettings)
{
    // Guards params.size() - 2 below, which would wrap around on an unsigned size if fewer than
    // two parameters were walked.
    ASSERT_GE (params.size(), 2u);
    EXPECT_EQ (id_of (*params.front()), "kick_a_frequency");
    EXPECT_EQ (id_of (*params[params.size() - 2]), "velocity_mode");
    EXPECT_EQ (id_of (*params.back()), "velocity_low_trigger");
    EXPECT_EQ (voices.count(), (int) params.size());
    expect_unique_identifiers (params);
}

TEST_F (DrumVoicesParamsTest, EachSetHoldsItsPlaceInTheHostOrder)
{
    for (const auto& [firstId, start, count] : setPlaces)
    {
        SCOPED_TRACE (firstId);
        // Stops the loop before it indexes past the end if the tree is shorter than the table
        // expects.
        ASSERT_LT (start, params.size());
        EXPECT_EQ (id_of (*params[start]), firstId);
    }

    const std::pair<chowdsp::ParamHolder*, size_t> sets[] = {
        { &voices.kick_a, 0 }, { &voices.kick_b, 1 }, { &voices.snare_a, 2 }, { &voices.snare_b, 3 }, { &voices.clap, 4 },
    };
    // Only the first five sets are measured, and each set's own count must equal its table count,
    // strip included.
    for (auto [set, place] : sets)
        EXPECT_EQ ((size_t) set->count(), setPlaces[place].count) << setPlaces[place].first_id;

    // Hat a follows the clap's strip directly.
    EXPECT_EQ (id_of (*params[295]), "hat_a_brightness");
    // The clap starts at 238 and has 32 parameters of its own, so its strip's gain sits at 270,
    // directly after them.
    EXPECT_EQ (index_of (voices.clap.mixer.gain.get()), 238u + 32u);
}

TEST_F (DrumVoicesParamsTest, VelocitySettingsStartAtTheirDefaults)
{
    auto& mode = *voices.velocity_mode;
    EXPECT_EQ (mode.getParameterID(), "velocity_mode");
    EXPECT_EQ (mode.getVersionHint(), 10000);
    EXPECT_EQ (mode.getName (64), "velocity mode");
    EXPECT_EQ (mode.choices, (juce::StringArray { "On", "Off" }));
    EXPECT_EQ (mode.getIndex(), 0);
    EXPECT_EQ (mode.get(), vamba::dsp::Velocity_Mode::On);
    EXPECT_EQ (mode.getCurrentValueAsText(), "On");

    auto& low = *voices.velocity_low_trigger;
    EXPECT_EQ (low.getParameterID(), "velocity_low_trigger");
    EXPECT_EQ (low.getVersionHint(), 10000);
    EXPECT_EQ (low.getName (64), "velocity low trigger");
    EXPECT_EQ (typeid (low), typeid (vamba::FloatParameterBase));
    EXPECT_FALSE (low.to_frequency);
    EXPECT_EQ (low.getNormalisableRange().start, 0.1f);
    EXPECT_EQ (low.getNormalisableRange().end, 0.5f);
    EXPECT_EQ (low.getNormalisableRange().skew, 1.0f);
    EXPECT_EQ (low.getNormalisableRange().interval, 0.0f);
    EXPECT_EQ (low.get(), 0.25f);
    EXPECT_EQ (low.getCurrentValueAsText(), "0.25");

    constexpr TextCase lowTexts[] = { { 0.1f, "0.10" }, { 0.5f, "0.50" } };
    expect_texts (low, lowTexts);
    // 0.6 lies above the 0.5 end of the range and reads back clamped to 0.5; 0.3 lies inside the
    // range and is kept as typed.
    EXPECT_FLOAT_EQ (value_for_text (low, "0.6"), 0.5f);
    EXPECT_FLOAT_EQ (value_for_text (low, "0.3"), 0.3f);
}

TEST_F (DrumVoicesParamsTest, NoGroupOfTheTreeHasAName)
{
    EXPECT_TRUE (voices.getName().empty());
    // The first callback ignores parameters, so only the containers are checked, at every depth
    // that the walk reaches.
    voices.doForAllParametersOrContainers ([] (auto&) {},
                                           [] (const chowdsp::ParamHolder& set) { EXPECT_TRUE (set.getName().empty()); });
}

TEST_F (DrumVoicesParamsTest, RegisteredParametersBelongToTheirGroups)
{
    // Folds over any number of members; each one must have stopped owning its parameter once the
    // tree registered it.
    const auto expectNotOwned = [] (const auto&... members) {
        const auto check = [] (const auto& member) { EXPECT_FALSE (member.is_owned()) << member->getParameterID(); };
        (check (members), ...);
    };
    expectNotOwned (voices.velocity_mode, voices.velocity_low_trigger, voices.kick_a.frequency, voices.kick_a.drive[1],
                    voices.kick_b.resonatorRg, voices.snare_a.noise_q, voices.snare_b.pitchmod_scale, voices.clap.numHands,
                    voices.snare_a.repitch.repitch, voices.clap.effects.compressor.ratio);
    EXPECT_TRUE (voices.isOwning());
}

TEST (DrumVoicesParamsLifetime, TearingDownFreesEveryParameterOnce)
{
    // Warm up once, so that lazily made statics do not count against the measured build.
    {
        chowdsp::ParamHolder root;
        DrumVoicesParams voices { &root };
    }

    // Counting starts here, after the warm-up, so only allocations made by the block below are
    // compared.
    AllocationCounter counter;
    {
        auto root = std::make_unique<chowdsp::ParamHolder>();
        auto voices = std::make_unique<DrumVoicesParams> (root.get());
        root->add (*voices);
        // Each parameter is at least one allocation, so the count must exceed the parameter total.
        EXPECT_GT (counter.count(), (std::uint64_t) voices->count()); // each parameter is its own allocation
        // The set is destroyed before the holder it was added to.
        voices.reset();
        root.reset();
    }
    // After teardown, the number of frees must equal the number of allocations made since the
    // counter started.
    EXPECT_EQ (counter.count(), counter.frees());
}
} // namespace drum_voices_params_test

#include <gtest/gtest.h>

#include <string>

#include "presets/preset_loader.h"
#include "presets/unsaved_changes.h"
#include "testing/set_parameter.h"
#include "tests/support/alloc_counter.h"
#include "tests/presets/preset_state_fixture.h"

namespace unsaved_changes_test
{
using vamba::test::setParameter;
struct UnsavedChangesTest : vamba::test::PresetStateTest
{
    void SetUp() override
    {
        PresetStateTest::SetUp();
        vamba::presets::install_unsaved_changes_listeners (state());
    }

    bool dirty() { return state().nonParams.preset_dirty_state.get(); }

    void load (nlohmann::json values)
    {
        ASSERT_TRUE (vamba::presets::loadPreset (state(), nlohmann::json { { "name", "p" }, { "state", std::move (values) } }));
        ASSERT_FALSE (dirty());
    }
};

TEST_F (UnsavedChangesTest, AChangeAwayMarksThePresetEvenWhenMovedBack)
{
    load (values());
    auto& pan = *state().params.drum_voices.kick_a.mixer.pan;
    setParameter (pan, 0.5f);
    EXPECT_TRUE (dirty());
    setParameter (pan, 0.0f);
    EXPECT_TRUE (dirty());

    load (values()); // a load clears it
}

TEST_F (UnsavedChangesTest, ComparesEachKindWithTheStoredValueOrTheDefault)
{
    auto stored = values();
    stored.erase ("kick_a_mixer_pan");
    load (stored);

    auto& p = state().params.drum_voices;
    struct ChangeCase
    {
        juce::RangedAudioParameter* param;
        float from, to;
        bool marks;
    };
    const ChangeCase cases[] {
        { p.kick_a.mixer.pan.get(), 0.3f, 0.0f, false }, // absent: compared with its default
        { p.kick_a.mixer.pan.get(), 0.0f, 0.3f, true },
        { p.kick_a.mixer.bus.get(), 3.0f, 0.0f, false }, // a choice back on its stored index
        { p.kick_a.mixer.bus.get(), 0.0f, 2.0f, true },
    };
    for (const auto& [param, from, to, marks] : cases)
    {
        load (stored);
        state().nonParams.is_loading = true;
        setParameter (*param, from);
        state().nonParams.is_loading = false;
        setParameter (*param, to);
        EXPECT_EQ (dirty(), marks) << param->paramID << " " << from << " -> " << to;
    }

    // A host's saved state may hold a bool stored as a number, which the loader refuses: it can never match.
    load (stored);
    auto numberForBool = state().nonParams.preset_state.get();
    numberForBool["state"]["kick_b_mixer_mute"] = 1;
    state().nonParams.preset_state.set (numberForBool);
    setParameter (*p.kick_b.mixer.mute, 1.0f);
    EXPECT_TRUE (dirty());
}

TEST_F (UnsavedChangesTest, StaysQuietWhileLoadingAndWithoutAReadablePreset)
{
    load (values());
    state().nonParams.is_loading = true;
    setParameter (*state().params.drum_voices.kick_a.mixer.pan, 0.5f);
    EXPECT_FALSE (dirty());
    state().nonParams.is_loading = false;

    state().nonParams.preset_state.set (nullptr);
    setParameter (*state().params.drum_voices.kick_a.mixer.pan, 0.5f);
    EXPECT_TRUE (dirty());
}

TEST_F (UnsavedChangesTest, MatchesWithinFloatTolerance)
{
    auto stored = values();
    auto& pan = *state().params.drum_voices.kick_a.mixer.pan;
    stored["kick_a_mixer_pan"] = 0.25;
    load (stored);
    setParameter (pan, 0.25f);
    EXPECT_TRUE (vamba::presets::matches_loaded_preset (state(), pan));
    EXPECT_FALSE (dirty());
}

TEST_F (UnsavedChangesTest, ComparesWithoutCopyingTheLoadedDocument)
{
    // A loaded document far larger than a preset: a copy per check would cost one allocation per
    // member at the least.
    constexpr int extraMembers = 20000;
    auto stored = values();
    for (int i = 0; i < extraMembers; ++i)
        stored["unknown_" + std::to_string (i)] = i;
    load (stored);

    auto& pan = *state().params.drum_voices.kick_a.mixer.pan;
    const vamba::test::AllocationCounter counter;
    EXPECT_TRUE (vamba::presets::matches_loaded_preset (state(), pan));
    setParameter (pan, 0.5f);
    EXPECT_LT (counter.count(), 100u);
    EXPECT_TRUE (dirty());
}
} // namespace unsaved_changes_test

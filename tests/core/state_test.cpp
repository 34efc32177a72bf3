/*
 * Tests how a State is built on a parameter-only processor: the order in which its parameters
 * reach the host, the swing rhythm's choices, the defaults of the values kept outside the
 * parameters, the preset_state default read from an INIT preset file, and the one settings object
 * that every State shares. Each test first starts a GUI initialiser, then builds a fresh processor
 * and State.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json_utils.h"
#include "core/state.h"
#include "platform/folders.h"
#include "tests/core/state_test_helpers.h"

namespace state_test
{
using vamba::state::State;
// Returns the parameter IDs in the order the processor lists them to the host.
std::vector<std::string> processorParameterIds (juce::AudioProcessor& processor)
{
    std::vector<std::string> ids;
    for (auto* param : processor.getParameters())
        ids.push_back (dynamic_cast<juce::AudioProcessorParameterWithID*> (param)->paramID.toStdString());
    return ids;
}

TEST (State, GivesTheHostTheVoicesThenHumaniserSwingAndMixer)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::test::ParameterOwner processor;
    State state { processor };

    const auto ids = processorParameterIds (processor);
    const auto numVoiceParams = (size_t) state.params.drum_voices.count();
    ASSERT_EQ (ids.size(), (size_t) state.params.count());
    ASSERT_GT (numVoiceParams, 0u);
    // The expected layout is all voice parameters, then exactly six humaniser and swing
    // parameters, then the mixer's, with nothing else in between.
    ASSERT_EQ (ids.size(), numVoiceParams + 6 + (size_t) state.params.mixer.count());

    const char* const middle[] { "humanize", "humanize_time_x", "humanize_accent_x", "humanize_params_x", "swing_amount", "swing_rhythm" };
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (ids[numVoiceParams + i], middle[i]);

    // Returns the ID of a group's first parameter, or an empty string if the group has none.
    const auto firstId = [] (chowdsp::ParamHolder& group)
    {
        std::string id;
        group.doForAllParameters ([&id] (auto& param, size_t index) { if (index == 0) id = param.paramID.toStdString(); });
        return id;
    };
    EXPECT_EQ (ids.front(), firstId (state.params.drum_voices));
    EXPECT_EQ (ids[numVoiceParams + 6], firstId (state.params.mixer));
    EXPECT_EQ (state.getProcessor(), &processor);
    // The listeners must cover every parameter the host sees, no more and no fewer.
    EXPECT_EQ (state.getParameterListeners().getNumParameters(), ids.size());
}

TEST (State, SwingRhythmOffersEighthAndSixteenth)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::test::ParameterOwner processor;
    State state { processor };

    auto& rhythm = *state.params.swing.rhythm;
    EXPECT_EQ (rhythm.choices, (juce::StringArray { "1/8", "1/16" }));
    // Index 1 means the default choice is "1/16".
    EXPECT_EQ (rhythm.getIndex(), 1);
    // A length limit of 100 is far above the ID's length, so the full name comes back.
    EXPECT_EQ (rhythm.getName (100), "swing_rhythm");
}

TEST (State, StartsWithEveryValueAtItsDefault)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::test::ParameterOwner processor;
    State state { processor };
    const auto& extra = state.nonParams;

    EXPECT_FALSE (extra.editor_open.load());
    EXPECT_DOUBLE_EQ (extra.editor_size.get(), 0.633);
    EXPECT_EQ (extra.edit_voice.get(), vamba::Voice::Kick_A);
    EXPECT_TRUE (extra.export_with_fx.get());
    EXPECT_EQ (extra.voice_pitch_states.get(), 0u);
    EXPECT_TRUE (extra.preset_state.get().is_null());
    EXPECT_TRUE (extra.preset_packs_state.get().is_null());
    EXPECT_FALSE (extra.preset_dirty_state.get());
    EXPECT_FALSE (extra.is_loading);
    for (const auto& name : extra.voice_preset_states.get())
        EXPECT_EQ (name, "init");
    // Stays a default-constructed version until a saved state is loaded.
    EXPECT_EQ (state.loadedVersion, chowdsp::Version {});

    std::vector<std::string_view> names;
    for (auto* value : extra.getValues())
        names.push_back (value->name);
    // editor_open and export_with_fx are checked above but do not appear among the values listed
    // by getValues.
    EXPECT_EQ (names,
               (std::vector<std::string_view> { "editor_size", "edit_voice", "voice_pitch_states", "preset_state", "preset_packs_state", "preset_dirty_state", "voice_preset_states" }));
}

TEST (State, TakesTheInitialPresetAsPresetStateDefault)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    const auto folder = vamba::constants::getSettingsFolderPath();
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("INIT.orvelo");

    struct Case
    {
        const char* contents;
        nlohmann::json expected;
    };
    // Valid JSON comes back as written, while an unparsable or empty file leaves preset_state
    // null.
    const Case cases[] {
        { R"({"name":"INIT","state":{"humanize":0.5}})", nlohmann::json { { "name", "INIT" }, { "state", { { "humanize", 0.5 } } } } },
        { "not json at all", nullptr },
        { "", nullptr },
    };

    for (const auto& c : cases)
    {
        // The file is rewritten before each State is built, so each construction reads that case's
        // contents.
        ASSERT_TRUE (file.replaceWithText (c.contents));
        vamba::test::ParameterOwner processor;
        State state { processor };
        EXPECT_EQ (state.nonParams.preset_state.get(), c.expected) << c.contents;
        // The value read from the file becomes the default as well, not only the current value.
        EXPECT_EQ (state.nonParams.preset_state.defaultValue, c.expected) << c.contents;
    }
    // Deleting the file keeps later tests from reading this INIT preset.
    file.deleteFile();
}

TEST (State, SharesOneGlobalSettingsObject)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::test::ParameterOwner processorA, processorB;
    State a { processorA };
    State b { processorB };
    // The two pointees share one address, so both States hold the same settings object.
    EXPECT_EQ (&*a.global_state, &*b.global_state);
    // Building a State does not mark the shared settings as loaded.
    EXPECT_FALSE (a.global_state->loaded);
}
} // namespace state_test

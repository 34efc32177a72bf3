/*
 * Checks that loading a saved state brings an out-of-range editor size or edit voice into range
 * instead of failing, while the rest of the state still loads. loadWith serialises the current
 * state, changes a parameter and a saved flag, then splices raw text in for the editor's two
 * values. Non-numbers still fail and reset the load, the older array form is clamped too, and
 * non-finite numbers go through deserialize_json directly.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/state.h"
#include "tests/core/state_test_helpers.h"

namespace extra_state_range_test
{
using json = nlohmann::json;
using vamba::state::EditorSizeValue;
using vamba::state::State;
struct RangeTest : testing::Test
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::test::ParameterOwner processor;
    State state { processor };

    /** A saved state that differs from the defaults in a parameter and a saved value, with the
        editor's two values as given (text, so that numbers beyond a double can be written). */
    void loadWith (const std::string& editorSize, const std::string& editVoice)
    {
        auto document = State::serialize (state);
        document["params"]["humanize"] = 0.7;
        document["non-params"]["preset_dirty_state"] = true;
        auto text = document.dump();
        // find gives the start of the key, and the key with its quotes and colon is 14 characters.
        // Compact dump() puts the value straight after, so the replace covers exactly the old
        // value, whose length is its own dump.
        text.replace (text.find ("\"editor_size\":") + 14, document["non-params"]["editor_size"].dump().size(), editorSize);
        // Same for edit_voice, whose key with quotes and colon is 13 characters.
        text.replace (text.find ("\"edit_voice\":") + 13, document["non-params"]["edit_voice"].dump().size(), editVoice);
        state.deserialize (juce::MemoryBlock (text.data(), text.size()));
    }
};

struct RangeCase
{
    const char* editorSize;
    double expectedSize;
    const char* editVoice;
    vamba::Voice expectedVoice;
};

// About 0.1998, the lower end of the size range, so 0.19, negative sizes and 1e-300 all land on
// it; 1.0 is the upper end.
constexpr double smallest = 364.0 / 1822.0;
constexpr double defaultSize = 0.633;

// Voices outside the range clamp to Kick_A or Crash by sign, fractions included: 18.5 gives Crash
// and -0.5 gives Kick_A. The 64-bit extremes clamp the same way.
const RangeCase rangeCases[] {
    { "1.5", 1.0, "18", vamba::Voice::Crash },
    { "0.19", smallest, "-1", vamba::Voice::Kick_A },
    { "-0.633", smallest, "4294967296", vamba::Voice::Crash }, // never wrapped into range
    { "1e300", 1.0, "18.5", vamba::Voice::Crash },
    { "-1e300", smallest, "-0.5", vamba::Voice::Kick_A },
    { "1e-300", smallest, "1e300", vamba::Voice::Crash },
    { "0.5", 0.5, "-1e300", vamba::Voice::Kick_A },
    { "1", 1.0, "-9223372036854775808", vamba::Voice::Kick_A },
    { "0.25", 0.25, "18446744073709551615", vamba::Voice::Crash },
};

TEST_F (RangeTest, EditorValuesOutOfRangeAreBroughtIntoItAndTheRestLoads)
{
    for (const auto& c : rangeCases)
    {
        // Reset in each case, so the humanize 0.7 and the true dirty flag checked below can only
        // have come from this load.
        state.params.reset();
        state.nonParams.preset_dirty_state = false;
        vamba::test::CapturedLog log;
        loadWith (c.editorSize, c.editVoice);

        EXPECT_TRUE (log.lines.empty()) << c.editorSize << " " << c.editVoice << ": " << (log.lines.empty() ? "" : log.lines[0]);
        EXPECT_EQ (state.nonParams.editor_size.get(), c.expectedSize) << c.editorSize;
        EXPECT_EQ (state.nonParams.edit_voice.get(), c.expectedVoice) << c.editVoice;
        EXPECT_NEAR (state.params.humanizer.humanize->get(), 0.7f, 1.0e-6f) << c.editorSize << " " << c.editVoice;
        EXPECT_TRUE (state.nonParams.preset_dirty_state.get()) << c.editorSize << " " << c.editVoice;
    }
}

TEST_F (RangeTest, TheOlderFormBringsThemIntoRangeToo)
{
    // A version, then a flat list of names and values, then an empty list. 30 clamps to Crash and
    // 7 clamps to 1.0.
    const std::string text = R"(["1.0.0", ["edit_voice", 30, "editor_size", 7, "preset_dirty_state", true], []])";
    vamba::test::CapturedLog log;
    state.deserialize (juce::MemoryBlock (text.data(), text.size()));
    EXPECT_TRUE (log.lines.empty());
    EXPECT_EQ (state.nonParams.edit_voice.get(), vamba::Voice::Crash);
    EXPECT_EQ (state.nonParams.editor_size.get(), 1.0);
    EXPECT_TRUE (state.nonParams.preset_dirty_state.get());
}

TEST_F (RangeTest, EditorValuesThatAreNoNumbersStillFailTheLoad)
{
    for (const auto& [size, voice] : { std::pair { "\"big\"", "3" }, std::pair { "0.5", "\"Crash\"" }, std::pair { "null", "3" } })
    {
        vamba::test::CapturedLog log;
        loadWith (size, voice);
        // A failed load logs two lines, the second being the reset.
        ASSERT_EQ (log.lines.size(), 2u) << size << " " << voice;
        EXPECT_EQ (log.lines[1], "Resetting plugin state...");
    }
}

TEST (EditorValues, NumbersThatAreNotFiniteTakeTheDefaultOrTheNearestEnd)
{
    // The parser refuses such numbers in text; a document built in memory can still hold them.
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();

    vamba::state::EditorSizeValue size;
    // Each non-finite size takes the default 0.633, not an end of the range. For the voice,
    // infinity picks Crash, while minus infinity and NaN pick Kick_A.
    for (const double value : { infinity, -infinity, notANumber })
    {
        size = 0.5;
        size.deserialize_json (value);
        EXPECT_EQ (size.get(), defaultSize) << value;
    }

    vamba::state::EditVoiceValue voice;
    const std::pair<double, vamba::Voice> voiceCases[] {
        { infinity, vamba::Voice::Crash }, { -infinity, vamba::Voice::Kick_A }, { notANumber, vamba::Voice::Kick_A },
    };
    for (const auto& [value, expected] : voiceCases)
    {
        voice = vamba::Voice::Clap;
        voice.deserialize_json (value);
        EXPECT_EQ (voice.get(), expected) << value;
    }
}
} // namespace extra_state_range_test

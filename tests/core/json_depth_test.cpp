/*
 * Checks that the JSON reader refuses text nested deeper than JSONUtils::maxNestingDepth through
 * both fromInputStream and parse, and that the code reading saved state turns that refusal into
 * its ordinary failure path. nested builds the test text and readText feeds it through a memory
 * stream. The state test expects deserialize to log the error and reset, and the settings test
 * expects the initial preset read to give null and the settings load to log an error. The last
 * test pins nestingDepth so that brackets inside strings and keys are not counted.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/extra_state.h"
#include "platform/folders.h"
#include "core/global_state.h"
#include "core/json_utils.h"
#include "core/state.h"
#include "tests/core/state_test_helpers.h"

namespace json_depth_test
{
using chowdsp::JSONUtils;
using json = nlohmann::json;
/** `depth` arrays inside each other, alternating with objects when asked. */
std::string nested (int depth, bool withObjects = false)
{
    // Openers are collected outermost first, and closers in the same order, so the closers are
    // reversed at the end to close the innermost level first.
    std::string open, close;
    for (int level = 0; level < depth; ++level)
    {
        // Objects take only the odd levels, so level 0 is always an array. For example, nested (3,
        // true) gives [{"k":[0]}].
        const bool object = withObjects && level % 2 == 1;
        open += object ? "{\"k\":" : "[";
        close += object ? "}" : "]";
    }
    return open + "0" + std::string (close.rbegin(), close.rend());
}

json readText (const std::string& text)
{
    // The stream reads the string in place without copying it, so text must outlive it, which it
    // does inside this function.
    juce::MemoryInputStream stream (text.data(), text.size(), false);
    return JSONUtils::fromInputStream (stream);
}

// The tests probe exactly at the limit and one level past it, and hostile checks a depth far
// beyond it.
constexpr int deepest = JSONUtils::maxNestingDepth;
constexpr int hostile = 100000;

TEST (JSONDepth, ReadsUpToTheLimitAndRefusesOneLevelMore)
{
    struct Case
    {
        int depth;
        bool withObjects;
        bool accepted;
    };
    // Both the all-array shape and the shape that mixes in objects must pass at the limit and fail
    // one level over it.
    const Case cases[] {
        { 1, false, true }, { deepest, false, true }, { deepest, true, true },
        { deepest + 1, false, false }, { deepest + 1, true, false }, { hostile, false, false }, { hostile, true, false },
    };
    for (const auto& c : cases)
    {
        const auto text = nested (c.depth, c.withObjects);
        if (c.accepted)
        {
            EXPECT_NO_THROW (readText (text)) << c.depth;
            EXPECT_NO_THROW (JSONUtils::parse (text)) << c.depth;
        }
        else
        {
            // Both entry points must throw nlohmann's parse_error specifically, not just some
            // exception.
            EXPECT_THROW (readText (text), json::parse_error) << c.depth;
            EXPECT_THROW (JSONUtils::parse (text), json::parse_error) << c.depth;
        }
    }
}

TEST (JSONDepth, AStateBlockWithADeepValueResetsInsteadOfCrashing)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::test::ParameterOwner processor;
    vamba::state::State state { processor };
    // Setting the flag first lets the test see the reset clear it.
    state.nonParams.preset_dirty_state = true;

    // Only the preset_state value is too deep. Around it the document has the normal block shape.
    const auto text = R"({"non-params":{"preset_state":)" + nested (hostile) + R"(},"params":{},"version":10000})";
    vamba::test::CapturedLog log;
    state.deserialize (juce::MemoryBlock (text.data(), text.size()));

    // Exactly two lines are logged: the exception notice and the reset notice.
    ASSERT_EQ (log.lines.size(), 2u);
    EXPECT_EQ (log.lines[0].rfind ("Encountered exception while deserializing plugin state: ", 0), 0u) << log.lines[0];
    EXPECT_EQ (log.lines[1], "Resetting plugin state...");
    EXPECT_FALSE (state.nonParams.preset_dirty_state.get());
}

TEST (JSONDepth, DeepSettingsAndInitialPresetFilesAreTreatedAsUnreadable)
{
    const auto folder = vamba::folders::settings_folder();
    ASSERT_TRUE (folder.createDirectory());
    const auto deep = nested (hostile);
    // The settings file gets the deep value under show_tooltips, and INIT.orvelo gets the bare
    // deep text.
    ASSERT_TRUE (vamba::state::Global_State::get_save_file().replaceWithText (R"({"show_tooltips":)" + deep + "}"));
    ASSERT_TRUE (folder.getChildFile ("INIT.orvelo").replaceWithText (deep));

    // The initial preset reader gives a null document instead of throwing.
    EXPECT_TRUE (vamba::state::ExtraState::readInitialPreset().is_null());

    vamba::test::CapturedLog log;
    vamba::state::Global_State settings;
    vamba::state::load_global_state (settings);
    EXPECT_TRUE (log.contains ("Unable to load global state! Error: "));
    // The failed load must leave show_tooltips at its constructed value, which the test expects to
    // be true.
    EXPECT_TRUE (settings.show_tooltips.get());
    folder.deleteRecursively();
}

TEST (JSONDepth, BracketsInsideStringsDoNotCount)
{
    // Unquoted, this run of openers would exceed the limit by one.
    const std::string many (deepest + 1, '[');
    struct Case
    {
        std::string text;
        size_t depth;
    };
    // For example, in {"a": [1, {"b": []}]} the levels are object, array, object and array, so the
    // depth is 4. In "]]]][[" the expected 2 shows that closers with nothing open do not push the
    // count below zero.
    const Case cases[] {
        { "0", 0 },
        { "[[]]", 2 },
        { R"({"a": [1, {"b": []}]})", 4 },
        { "[\"" + many + "\"]", 1 },
        { "[\"\\\"" + many + "\"]", 1 },      // an escaped quote does not end the string
        { "[\"\\\\\", [[]]]", 3 },            // an escaped backslash does not hide the closing quote
        { "{\"" + many + "\": 1}", 1 },       // nor do brackets in a key
        { "]]]][[", 2 },                      // unbalanced closers are the parser's to refuse
    };
    for (const auto& [text, depth] : cases)
        EXPECT_EQ (JSONUtils::nestingDepth (text), depth) << text;

    // parse must accept these, even though they hold more openers than the limit, because all of
    // those openers are inside a string.
    EXPECT_NO_THROW (JSONUtils::parse ("[\"" + many + "\"]"));
    EXPECT_NO_THROW (JSONUtils::parse ("[\"\\\"" + many + "\"]"));
}
} // namespace json_depth_test

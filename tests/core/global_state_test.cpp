/*
 * Checks Global_State, whose settings file holds show_tooltips. The tests cover where the file
 * lives, the defaults a first load writes, how each kind of content is read or replaced, that
 * loading happens once, and that each save writes the current value. They also cover behaviour
 * without the settings folder and sharing through SharedResourcePointer. The fixture creates the
 * settings folder before each test, deletes it with its contents after, and captures the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/global_state.h"
#include "core/json_utils.h"
#include "platform/folders.h"
#include "tests/core/state_test_helpers.h"

namespace global_state_test
{
using vamba::state::Global_State;
// Expected file bytes: the FF FE byte order mark, then each 16-bit unit low byte first, so '{'
// (0x007B) becomes 7B 00.
std::vector<uint8_t> utf16le (std::u16string_view text)
{
    std::vector<uint8_t> bytes { 0xff, 0xfe };
    for (auto unit : text)
    {
        bytes.push_back (uint8_t (unit & 0xff));
        bytes.push_back (uint8_t (unit >> 8));
    }
    return bytes;
}

// Raw bytes rather than decoded text, so the byte order mark and the encoding are part of the
// comparison.
std::vector<uint8_t> fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

struct GlobalStateTest : testing::Test
{
    GlobalStateTest() { folder.createDirectory(); }
    ~GlobalStateTest() override { folder.deleteRecursively(); }

    const juce::File folder = vamba::constants::getSettingsFolderPath();
    const juce::File file = Global_State::get_save_file();
    vamba::test::CapturedLog log;
};

TEST_F (GlobalStateTest, LivesInTheSettingsFolder)
{
    EXPECT_EQ (file, vamba::folders::settings_folder().getChildFile ("global_settings.json"));
    EXPECT_TRUE (file.getFullPathName().contains ("ORVELO Audio/settings/Vamba"));
}

TEST_F (GlobalStateTest, AFirstStartWritesTheDefaults)
{
    Global_State settings;
    vamba::state::load_global_state (settings);

    ASSERT_EQ (log.lines.size(), 4u);
    EXPECT_EQ (log.lines[0], "Initializing global state...");
    EXPECT_EQ (log.lines[1], "No global settings file yet: " + file.getFullPathName().toStdString());
    EXPECT_EQ (log.lines[2], "Resetting global state...");
    EXPECT_EQ (log.lines[3], "Saving global state to file " + file.getFullPathName().toStdString());
    EXPECT_TRUE (settings.loaded);
    EXPECT_TRUE (settings.show_tooltips.get());
    EXPECT_EQ (fileBytes (file), utf16le (u"{\n  \"show_tooltips\": true\n}"));
}

TEST_F (GlobalStateTest, ReadsWhatTheFileHolds)
{
    struct Case
    {
        const char* contents;
        bool expected;
        bool fails;
    };
    // An empty object or a non-object keeps the default true with no error. A wrong-typed value,
    // empty text or non-JSON fails, logs, resets and rewrites the defaults. A good file is left as
    // written.
    const Case cases[] {
        { R"({"show_tooltips": false})", false, false },
        { R"({"show_tooltips": true, "other": 3})", true, false },
        { "{}", true, false },
        { "[false]", true, false },
        { R"({"show_tooltips": "no"})", true, true },
        { R"({"show_tooltips": 0})", true, true },
        { "", true, true },
        { "show_tooltips = false", true, true },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithText (c.contents));
        // Cleared so each case's log checks see only this load.
        log.lines.clear();
        Global_State settings;
        vamba::state::load_global_state (settings);

        EXPECT_EQ (settings.show_tooltips.get(), c.expected) << c.contents;
        EXPECT_EQ (log.contains ("Unable to load global state! Error: "), c.fails) << c.contents;
        EXPECT_EQ (log.contains ("Resetting global state..."), c.fails) << c.contents;
        if (c.fails)
            EXPECT_EQ (fileBytes (file), utf16le (u"{\n  \"show_tooltips\": true\n}")) << c.contents;
        else
            EXPECT_EQ (file.loadFileAsString(), c.contents) << "a good file is not rewritten";
    }
}

TEST_F (GlobalStateTest, ReadsTheFileOnlyOnce)
{
    Global_State settings;
    vamba::state::load_global_state (settings);
    settings.show_tooltips = false;
    ASSERT_TRUE (file.replaceWithText (R"({"show_tooltips": true})"));

    log.lines.clear();
    // A second load does nothing: it logs nothing, the false set in memory survives the file's
    // true, and the value list still has one entry.
    vamba::state::load_global_state (settings);
    EXPECT_TRUE (log.lines.empty());
    EXPECT_FALSE (settings.show_tooltips.get());
    EXPECT_EQ (settings.getValues().size(), 1u);
}

TEST_F (GlobalStateTest, EverySaveWritesTheCurrentValue)
{
    Global_State settings;
    vamba::state::load_global_state (settings);

    settings.show_tooltips = false;
    EXPECT_TRUE (settings.save());
    EXPECT_EQ (fileBytes (file), utf16le (u"{\n  \"show_tooltips\": false\n}"));

    settings.show_tooltips = true;
    EXPECT_TRUE (settings.save());
    EXPECT_EQ (fileBytes (file), utf16le (u"{\n  \"show_tooltips\": true\n}"));
}

TEST_F (GlobalStateTest, WithoutTheSettingsFolderNothingIsWrittenAndTheFailureIsLogged)
{
    folder.deleteRecursively();
    Global_State settings;
    vamba::state::load_global_state (settings);

    // Without the folder the load still counts as done, and the failed save neither creates the
    // folder nor drops the in-memory value.
    EXPECT_TRUE (settings.loaded);
    EXPECT_TRUE (log.contains ("Unable to save global settings! Error: "));
    EXPECT_FALSE (folder.exists());

    settings.show_tooltips = false;
    log.lines.clear();
    EXPECT_FALSE (settings.save());
    ASSERT_EQ (log.lines.size(), 2u);
    EXPECT_EQ (log.lines[0], "Saving global state to file " + file.getFullPathName().toStdString());
    EXPECT_EQ (log.lines[1].rfind ("Unable to save global settings! Error: ", 0), 0u);
    EXPECT_FALSE (settings.show_tooltips.get()) << "the value in memory stays";
}

TEST_F (GlobalStateTest, OneObjectWhileAnyoneHoldsIt)
{
    {
        juce::SharedResourcePointer<Global_State> first;
        vamba::state::load_global_state (*first);
        first->show_tooltips = false;
        ASSERT_TRUE (first->save());

        juce::SharedResourcePointer<Global_State> second;
        EXPECT_EQ (&*first, &*second);
        EXPECT_TRUE (second->loaded);
        EXPECT_FALSE (second->show_tooltips.get());
    }

    // Every pointer above is gone, so this builds a new object. It is unloaded and holds the
    // default true until loading reads the false saved above.
    juce::SharedResourcePointer<Global_State> fresh;
    EXPECT_FALSE (fresh->loaded);
    EXPECT_TRUE (fresh->show_tooltips.get());
    vamba::state::load_global_state (*fresh);
    EXPECT_FALSE (fresh->show_tooltips.get()) << "read again from the file";
}
} // namespace global_state_test

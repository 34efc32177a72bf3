/*
 * Tests the preset browser state held by BrowserStateRig: which packs are shown, how the current
 * preset follows the host's saved document and each rescan, the questions and file writes of
 * saving, and the arena log written on closing. Host values are set through host.values(), and the
 * browser answers through its listChanged and currentPresetChanged signals, whose connections are
 * kept in browser().connections. Saving runs through FakeWindow, which takes over the state's
 * window hooks, records each question and answers it by calling the stored callback. Table-driven
 * tests loop inside one rig, so each pass first resets whatever state it depends on.
 */
#include "tests/gui/presets/browser_state_rig.h"

#include <functional>

#include "presets/preset_file.h"
#include "tests/support/log_capture.h"

namespace presets_ui_state_test
{
using namespace vamba;
using vamba::test::BrowserStateRig;
using Setup = gui::presets::PresetsUIState::ConfirmCancelSetup;
using Answer = gui::presets::PresetsUIState::ConfirmCancelReturn;

// One saved packs-state document, and whether the pack named "Mine" counts as active under it.
struct PackActiveCase
{
    // JSON text, parsed and stored whole into preset_packs_state.
    const char* packsState;
    bool shown;
};

// The pack under test is named "Mine".
constexpr PackActiveCase packActiveCases[] = {
    { "null", true },
    { "{}", true },
    { R"({"Other": {"is_active": false}})", true },
    { R"({"Mine": {}})", true },
    { R"({"Mine": {"is_active": true}})", true },
    { R"({"Mine": {"is_active": false}})", false },
    { R"({"mine": {"is_active": false}})", true },
    // Damaged saved states: the reading never fails and the pack stays shown.
    { "[1, 2]", true },
    { R"("Mine")", true },
    { R"({"Mine": 5})", true },
    { R"({"Mine": {"is_active": "no"}})", true },
    { R"({"Mine": {"is_active": 0}})", true },
};

// Per the table, a pack is hidden only by an entry under its exact name whose "is_active" is the
// boolean false. A differently cased key ("mine"), a non-boolean value ("no", 0) or a document of
// the wrong shape leaves it shown.
TEST_F (BrowserStateRig, OnlyAnEntryWithIsActiveFalseHidesAPack)
{
    // Only the name is set, so the lookup can go by nothing but the name.
    PackInfo mine;
    mine.name = "Mine";
    for (const auto& [packsState, shown] : packActiveCases)
    {
        // Each case replaces the whole stored state, so nothing is carried over from the previous
        // case.
        host.values().preset_packs_state.set (nlohmann::json::parse (packsState));
        EXPECT_EQ (browser().isPackActive (mine), shown) << packsState;
    }
}

// One change of the packs state must announce the list exactly once, so a second announcement for
// the same change fails the count.
TEST_F (BrowserStateRig, AChangeOfPackVisibilityAnnouncesTheList)
{
    int announced = 0;
    browser().connections.append (browser().listChanged.connect ([&] { ++announced; }));
    host.values().preset_packs_state.set (nlohmann::json::parse (R"({"Mine": {"is_active": false}})"));
    EXPECT_EQ (announced, 1);
}

// One document stored as preset_state, and the record that must be current afterwards.
struct DocumentCase
{
    const char* document;
    const char* current; // name of the current record afterwards, "" for none
};

// Before each case the preset "B" is loaded; the records are "A" (id "aa..."), "B" and "Blank"
// (an empty id).
const DocumentCase documentCases[] = {
    { R"({"preset_id": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})", "A" },
    { R"({"preset_id": "not in the database"})", "B" },
    { R"({"name": "no id"})", "Blank" },
    // A non-text id counts as the empty one.
    { R"({"preset_id": 42})", "Blank" },
    { R"({"preset_id": null})", "Blank" },
    { "null", "" },
};

// Loading "B" before each case gives every case the same starting point. When "B" stays current
// nothing may be announced; otherwise exactly one announcement must carry the new current pointer.
// Example: a preset_id of 42 counts as the empty id, so "Blank", written with "", becomes current.
TEST_F (BrowserStateRig, TheCurrentPresetFollowsTheLoadedDocument)
{
    write_preset ("Mine", "A", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    write_preset ("Mine", "B", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    write_preset ("Mine", "Blank", "");
    browser().reloadDatabase();

    // Every pointer announced by currentPresetChanged, in the order received.
    std::vector<const PresetInfo*> announced;
    browser().connections.append (browser().currentPresetChanged.connect ([&] (const PresetInfo* p) { announced.push_back (p); }));

    for (const auto& [document, current] : documentCases)
    {
        browser().loadPreset (*preset_named ("B"));
        ASSERT_NE (browser().currentPreset, nullptr);
        ASSERT_EQ (browser().currentPreset->name, "B");
        // Cleared after loadPreset, so only the announcement caused by the document is compared.
        announced.clear();

        host.values().preset_state.set (nlohmann::json::parse (document));
        const std::string expected = current;
        // No current preset compares as the empty string, which matches "" in the table.
        EXPECT_EQ (browser().currentPreset == nullptr ? std::string {} : std::string (browser().currentPreset->name), expected) << document;
        if (expected == "B")
            EXPECT_TRUE (announced.empty()) << document;
        else
            EXPECT_EQ (announced, std::vector<const PresetInfo*> { browser().currentPreset }) << document;
    }
}

// A reload rebuilds the records, so the current preset is checked by name and by membership in the
// newest scan, not by equality with the old pointer.
TEST_F (BrowserStateRig, ARescanFindsTheCurrentPresetAgainInTheNewRecords)
{
    write_preset ("Mine", "A", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    browser().reloadDatabase();
    browser().loadPreset (*preset_named ("A"));
    const auto* before = browser().currentPreset;
    ASSERT_NE (before, nullptr);

    write_preset ("Mine", "Another", "cccccccccccccccccccccccccccccccc");
    browser().reloadDatabase();

    ASSERT_NE (browser().currentPreset, nullptr);
    EXPECT_EQ (browser().currentPreset->name, "A");
    EXPECT_TRUE (in_current_scan (browser().currentPreset));
}

// Once A's file is gone and the database is rescanned, the current preset must become null and be
// announced exactly once as nullptr.
TEST_F (BrowserStateRig, ARescanWithoutTheLoadedPresetClearsTheCurrentPreset)
{
    const auto file = write_preset ("Mine", "A", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    write_preset ("Mine", "B", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    browser().reloadDatabase();
    browser().loadPreset (*preset_named ("A"));
    ASSERT_NE (browser().currentPreset, nullptr);

    std::vector<const PresetInfo*> announced;
    browser().connections.append (browser().currentPresetChanged.connect ([&] (const PresetInfo* p) { announced.push_back (p); }));

    file.deleteFile();
    browser().reloadDatabase();

    EXPECT_EQ (browser().currentPreset, nullptr);
    EXPECT_EQ (announced, std::vector<const PresetInfo*> { nullptr });
}

/** Stands in for the browser window: keeps every request and its callback, and answers with the
    pack it is told to. */
struct FakeWindow
{
    // Both hooks capture this, so the window must outlive every call to them; here each instance
    // lives for one loop pass.
    explicit FakeWindow (gui::presets::PresetsUIState& state)
    {
        state.showConfirmCancel = [this] (const Setup& setup, gui::presets::PresetsUIState::ConfirmCancelCallback callback) {
            requests.push_back (setup);
            callbacks.push_back (std::move (callback));
        };
        state.getChosenPack = [this] { return chosen; };
    }

    // Answers the newest question with a default Answer; the tests call it only after at least one
    // request has been recorded.
    void confirm_last() { callbacks.back() (Answer {}); }

    // Each setup shown, in the order it was asked.
    std::vector<Setup> requests;
    std::vector<gui::presets::PresetsUIState::ConfirmCancelCallback> callbacks;
    // Returned when the state asks for the chosen pack; null stands for no pack chosen.
    const BrowserStateRig::PackInfo* chosen = nullptr;
};

struct SaveCase
{
    const char* typed;
    const char* file;    // written into the chosen pack, "" for nothing written
    const char* refusal; // for nothing written: the reason shown under the name field
};

const SaveCase saveCases[] = {
    { "Deep Kit", "Deep Kit.orvelo", "" },
    { "a/b\\c", "a_b_c.orvelo", "" },
    { "/", "_.orvelo", "" },
    { "  spaced  ", "  spaced  .orvelo", "" },
    { "", "", "a preset needs a name" },
    { "   ", "", "a preset needs a name" },
};

// Per the table, each slash and backslash becomes "_" ("a/b\\c" gives "a_b_c.orvelo"), surrounding
// spaces are kept, and an empty or all-space name is refused.
TEST_F (BrowserStateRig, SavingAsksForThePackAndWritesTheFileThere)
{
    for (const auto& [typed, fileName, refusal] : saveCases)
    {
        // Clears the previous case's output, so the count of one file later sees only "Old".
        root().getChildFile ("Mine").deleteRecursively();
        write_preset ("Mine", "Old", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
        browser().reloadDatabase();
        // A new window for each case starts with no requests, so the size checks count only this
        // case's questions.
        FakeWindow window { browser() };
        window.chosen = pack_named ("Mine");

        browser().savePreset (juce::String::fromUTF8 (typed));
        const std::string expected = fileName;
        if (expected.empty())
        {
            // A refused name is never changed into another: the name question comes back with
            // the name as typed and why it was refused.
            ASSERT_EQ (window.requests.size(), 1u) << typed;
            EXPECT_EQ (window.requests[0].title, "Save preset, please type the name") << typed;
            EXPECT_TRUE (window.requests[0].showTextInput) << typed;
            EXPECT_EQ (window.requests[0].text, juce::String::fromUTF8 (typed)) << typed;
            EXPECT_EQ (window.requests[0].note, juce::String::fromUTF8 (refusal)) << typed;
            EXPECT_EQ (root().getChildFile ("Mine").getNumberOfChildFiles (juce::File::findFiles), 1) << typed;
            continue;
        }

        // A valid name asks exactly one question before writing: the pack choice, with the chosen
        // pack's name as its message.
        ASSERT_EQ (window.requests.size(), 1u) << typed;
        const auto& ask = window.requests[0];
        EXPECT_EQ (ask.owner, &browser());
        EXPECT_EQ (ask.title, "Select where to save your preset");
        EXPECT_EQ (ask.message, "Mine");
        EXPECT_FALSE (ask.showTextInput);
        EXPECT_TRUE (ask.showCancel && ask.showConfirm && ask.showPackChoice);

        window.confirm_last();
        const auto file = root().getChildFile ("Mine").getChildFile (juce::String::fromUTF8 (fileName));
        EXPECT_TRUE (file.existsAsFile()) << typed;
        ASSERT_NE (browser().currentPreset, nullptr) << typed;
        // The record's name is converted through its data and size so that it can be compared with
        // the file name without its extension, for example "a_b_c".
        EXPECT_EQ (juce::String::fromUTF8 (browser().currentPreset->name.data(), (int) browser().currentPreset->name.size()), file.getFileNameWithoutExtension());
        EXPECT_TRUE (in_current_scan (browser().currentPreset));
    }
}

// Saving "Kit" over an existing Kit asks for the pack, then asks about the overwrite. Left
// unanswered, the file stays byte-for-byte the same; confirmed, it is rewritten and the preset
// gets a new id.
TEST_F (BrowserStateRig, SavingOverAnExistingPresetAsksFirst)
{
    for (const bool confirmed : { false, true })
    {
        root().getChildFile ("Mine").deleteRecursively();
        const auto file = write_preset ("Mine", "Kit", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
        browser().reloadDatabase();
        const auto before = file.loadFileAsString();
        FakeWindow window { browser() };
        window.chosen = pack_named ("Mine");

        browser().savePreset ("Kit");
        // Answers the pack question; the overwrite question follows as the second request.
        window.confirm_last();

        ASSERT_EQ (window.requests.size(), 2u);
        const auto& ask = window.requests[1];
        EXPECT_EQ (ask.title, "are you sure you want to overwrite \"Kit\"?");
        EXPECT_EQ (ask.message, "");
        EXPECT_FALSE (ask.showTextInput || ask.showPackChoice);
        EXPECT_TRUE (ask.showCancel && ask.showConfirm);

        // In the unconfirmed pass the overwrite callback is never called.
        if (confirmed)
        {
            window.confirm_last();
            EXPECT_NE (file.loadFileAsString(), before);
            ASSERT_NE (preset_named ("Kit"), nullptr);
            EXPECT_NE (preset_named ("Kit")->preset_id, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
        }
        else
        {
            EXPECT_EQ (file.loadFileAsString(), before);
        }
    }
}

// With no pack chosen the message is empty, and confirming asks for the pack again instead of
// writing. After Mine is chosen, confirming the repeated question writes Kit.orvelo.
TEST_F (BrowserStateRig, SavingWithoutAChosenPackAsksForThePackAgain)
{
    write_preset ("Mine", "Old", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    browser().reloadDatabase();
    FakeWindow window { browser() };

    browser().savePreset ("Kit");
    ASSERT_EQ (window.requests.size(), 1u);
    EXPECT_EQ (window.requests[0].message, "");
    window.confirm_last();

    // Nothing saved, but not silently: the pack question is up again.
    ASSERT_EQ (window.requests.size(), 2u);
    EXPECT_EQ (window.requests[1].title, "Select where to save your preset");
    EXPECT_TRUE (window.requests[1].showPackChoice);
    EXPECT_FALSE (root().getChildFile ("Mine").getChildFile ("Kit.orvelo").exists());

    window.chosen = pack_named ("Mine");
    window.confirm_last();
    EXPECT_TRUE (root().getChildFile ("Mine").getChildFile ("Kit.orvelo").existsAsFile());
}

// The folder is removed after the pack record was taken from the scan, so the save has to create
// it again.
TEST_F (BrowserStateRig, SavingIntoAPackWhoseFolderWasRemovedMakesItAgain)
{
    write_preset ("Mine", "Old", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    browser().reloadDatabase();
    FakeWindow window { browser() };
    window.chosen = pack_named ("Mine");
    root().getChildFile ("Mine").deleteRecursively();

    browser().savePreset ("Kit");
    window.confirm_last();

    EXPECT_TRUE (root().getChildFile ("Mine").getChildFile ("Kit.orvelo").existsAsFile());
}

TEST_F (BrowserStateRig, ClosingTheEditorLogsTheBrowserArenaUse)
{
    // Gathers the log lines written while it exists.
    test::LogCapture log;
    test::close_editor (host.processor, editor);
    EXPECT_EQ (log.starting_with ("Presets Component Arena stats: Components Allocated: ").size(), 1u);
}
} // namespace presets_ui_state_test

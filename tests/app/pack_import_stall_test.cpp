#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "core/json_utils.h"
#include "platform/folders.h"
#include "presets/preset_metadata.h"
#include "tests/app/app_session.h"
#include "tests/app/message_thread_probe.h"

// A pack of 4,000 presets imported through the real window, with its own file chooser: how long
// the window goes without reacting while the pack goes into place and the browser lists it.
namespace pack_import_stall_test
{
using vamba::test::App_Run;
using vamba::test::wait_for;

const std::vector<std::string> no_jack { "JACK_DEFAULT_SERVER=vamba-test-no-server", "JACK_NO_START_SERVER=1" };

/** Where a person clicks, in canvas units: the preset name opens the browser, whose packs column
    has the import button at its top; the chooser, centred on the editor, lists the files of the
    folder it starts in, its first row here. */
const juce::Point<float> preset_name { 584.0f, 30.0f };
const juce::Point<float> import_button { 253.0f, 97.0f };
const juce::Point<float> chooser_first_row { 720.0f, 371.0f };

constexpr int num_presets = 4000;
const juce::String pack_name { "Import Test" };

/** Under the wait the window may show on a machine busy with other work, and far above the
    ~100 ms the import holds it at: a window that stops reacting for seconds fails. */
constexpr double longest_allowed_stall_ms = 1000.0;

/** A preset as the writer lays it out: the header lines first, then a state of a few kilobytes. */
juce::String preset_text (int index)
{
    juce::String state;
    for (int p = 0; p < 200; ++p)
        state << "        \"parameter_" << p << "\": " << juce::String ((index * 7919 + p * 104729) % 100000 / 100000.0, 6) << ",\n";
    return "{\n    \"name\": \"Preset " + juce::String (index + 1).paddedLeft ('0', 4) + "\",\n    \"plugin\": \"vamba\",\n    \"preset_id\": \""
           + juce::String::toHexString (0x5000 + index).paddedLeft ('0', 32) + "\",\n    \"state\": {\n" + state
           + "        \"last\": 0\n    },\n    \"vendor\": \"User\",\n    \"version\": \"1.0.0\"\n}";
}

/** The pack archive, as an export writes it: the presets at the top level, deflated. */
bool write_archive (const juce::File& archive)
{
    juce::ZipFile::Builder builder;
    for (int i = 0; i < num_presets; ++i)
    {
        const auto text = preset_text (i);
        builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), true), 9,
                          "Preset " + juce::String (i + 1).paddedLeft ('0', 4) + ".orvelo", juce::Time::getCurrentTime());
    }
    juce::FileOutputStream out (archive);
    return out.openedOk() && builder.writeToStream (out, nullptr) && (out.flush(), out.getStatus().wasOk());
}

/** Whether the preset metadata lists the pack: the last thing the import's rescan writes. */
bool metadata_lists (const juce::File& packFolder)
{
    try
    {
        const auto metadata = chowdsp::JSONUtils::fromFile (vamba::presets::preset_metadata_file(), 64 << 20);
        return metadata.is_object() && metadata.contains (packFolder.getFullPathName().toStdString());
    }
    catch (const std::exception&)
    {
        return false;
    }
}

/** Starts the application in `folder`, where its file chooser then opens. */
bool start_in (App_Run& app, const juce::File& folder)
{
    const auto before = juce::File::getCurrentWorkingDirectory();
    if (! folder.setAsCurrentWorkingDirectory())
        return false;
    const auto started = app.start (no_jack);
    before.setAsCurrentWorkingDirectory();
    return started;
}

using PackImport = vamba::test::Windowed_App_Test;

TEST_F (PackImport, TheWindowKeepsReactingWhileFourThousandPresetsGoIntoPlace)
{
    const auto outbox = juce::File (std::getenv ("HOME")).getChildFile ("outbox");
    ASSERT_TRUE (outbox.createDirectory().wasOk());
    const auto archive = outbox.getChildFile (pack_name + ".zorvelo");
    ASSERT_TRUE (write_archive (archive));

    App_Run app;
    ASSERT_TRUE (start_in (app, outbox)) << app.process.output();
    ASSERT_TRUE (app.log.wait_for_line ("Loading default preset: ")) << app.log.text();
    ASSERT_TRUE (wait_for ([&] { return vamba::test::mean_brightness (picture (app)) > 0.02; })) << "the editor never painted";

    auto before = picture (app);
    ASSERT_TRUE (app.window.click (preset_name));
    ASSERT_TRUE (wait_for_change (app, before)) << "no browser after a click on the preset's name";
    before = still_picture (app);
    ASSERT_TRUE (app.window.click (import_button));
    ASSERT_TRUE (wait_for_change (app, before)) << "no file chooser after a click on the import button";
    // The chooser lists its folder on a thread of its own: the row is there once the window holds still.
    const auto chooser = still_picture (app);
    ASSERT_TRUE (chooser.isValid()) << "the file chooser never held still";

    const auto row = app.window.to_window (chooser_first_row);
    ASSERT_TRUE (app.window.move_to (row));
    vamba::test::Message_Thread_Probe probe ((Window) app.window.id.getLargeIntValue());
    ASSERT_TRUE (vamba::test::xdotool ({ "click", "--repeat", "2", "--delay", "80", "1" }));

    const auto packFolder = vamba::folders::preset_root().getChildFile (pack_name);
    const auto listed = wait_for ([&] { return metadata_lists (packFolder); }, 200.0);
    // What the browser does after the rescan (its paint, the rows it marks) is counted too.
    std::this_thread::sleep_for (std::chrono::seconds (2));
    probe.stop();

    ASSERT_TRUE (listed) << "the import never finished: " << app.log.text();
    EXPECT_EQ (packFolder.findChildFiles (juce::File::findFiles, false, "*.orvelo").size(), num_presets);
    EXPECT_GT (vamba::test::mean_difference (picture (app), chooser), 0.002) << "the window still shows the chooser";

    std::cout << "Longest message-thread stall of the import: " << probe.longest_ms() << " ms (" << probe.answers() << " answers)" << std::endl;
    RecordProperty ("longest_message_thread_stall_ms", std::to_string (probe.longest_ms()));
    EXPECT_GT (probe.answers(), 100);
    EXPECT_LT (probe.longest_ms(), longest_allowed_stall_ms);
    ASSERT_TRUE (app.close_by_its_button());
}
} // namespace pack_import_stall_test

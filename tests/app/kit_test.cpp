#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "dsp/params/voice.h"
#include "platform/folders.h"
#include "tests/app/app_session.h"
#include "tests/app/app_settings.h"

// The kit kept while the application runs, the properties file's damage and failures, the start-up
// log and where the window opens: the real application on a display of each test's own.
namespace kit_test
{
using vamba::Voice;
using vamba::test::App_Run;
using vamba::test::pad_centre;
using vamba::test::wait_for;

/** No JACK server answers to this name, so no test meets another's server, and a kill never lands
    inside the JACK library's start-up. */
const std::vector<std::string> no_jack { "JACK_DEFAULT_SERVER=vamba-test-no-server", "JACK_NO_START_SERVER=1" };

const juce::Point<float> bypass_button { 1533.0f, 664.0f };
const juce::Point<float> overlay_middle { 900.0f, 600.0f };
const juce::Point<float> resize_corner { 1813.0f, 1089.0f };

/** The private display's screen (Private_Display). */
constexpr int screen_width = 2560, screen_height = 1600;

juce::String edit_voice_line (Voice voice)
{
    return "New edit voice: " + juce::String (std::string (vamba::enum_name (voice)));
}

/** The start-up names the device it opened with its real rate, or says it runs silent. */
bool names_its_audio_device (App_Run& app)
{
    return wait_for ([&] { return app.log.count ("Audio device: ") + app.log.count ("No audio device open: running silent") == 1; });
}

using AppKit = vamba::test::Windowed_App_Test;

TEST_F (AppKit, WhatWasChangedIsThereAfterAKill)
{
    int width = 0, height = 0;
    double playing = 0.0;
    {
        App_Run app;
        ASSERT_TRUE (app.start (no_jack)) << app.process.output();
        ASSERT_TRUE (app.log.wait_for_line ("Loading default preset: ")) << app.log.text();
        EXPECT_TRUE (names_its_audio_device (app)) << app.log.text();
        EXPECT_EQ (app.log.count ("Restored kit: "), 0);
        ASSERT_TRUE (wait_for ([&] { return vamba::test::mean_brightness (picture (app)) > 0.02; })) << "the editor never painted";
        playing = vamba::test::mean_brightness (picture (app));

        // Two pads, the bypass (a parameter) and the size.
        for (const auto voice : { Voice::Tom_Low, Voice::Clap })
        {
            ASSERT_TRUE (app.window.click (pad_centre (voice)));
            ASSERT_TRUE (app.log.wait_for_line (edit_voice_line (voice))) << app.log.text();
        }
        ASSERT_TRUE (app.window.click (bypass_button));
        ASSERT_TRUE (wait_for ([&] { return vamba::test::mean_brightness (picture (app)) < 0.5 * playing; })) << "no dimming after the bypass click";
        const auto corner = app.window.to_window (resize_corner);
        ASSERT_TRUE (app.window.drag_window (corner, corner + juce::Point<int> { 240, 240 }));
        ASSERT_TRUE (settled_geometry (app)) << "the drag was never handled";
        width = app.window.width;
        height = app.window.height;

        // Saved a few seconds after the last change, without a quit.
        const auto saved = []
        {
            auto state = vamba::test::stored_state();
            if (! state.has_value() || ! state->is_object())
                return false;
            try
            {
                const auto& values = state->at ("non-params");
                return values.value ("edit_voice", -1) == (int) Voice::Clap && state->at ("params").value ("bypass", false)
                       && values.value ("editor_size", 0.0) > 0.633 + 0.1;
            }
            catch (const std::exception&)
            {
                return false;
            }
        };
        ASSERT_TRUE (wait_for (saved, 60.0)) << vamba::test::stored_settings()["filterState"];

        ::kill (app.process.pid, SIGKILL);
        ASSERT_TRUE (app.process.wait_end());
        EXPECT_TRUE (WIFSIGNALED (app.process.status) && WTERMSIG (app.process.status) == SIGKILL) << app.process.status;
    }

    App_Run again;
    ASSERT_TRUE (again.start (no_jack)) << again.process.output();
    EXPECT_NEAR (again.window.width, width, 1);
    EXPECT_NEAR (again.window.height, height, 1);
    // The stored kit is named, and the default preset, which it replaces, neither loads nor shows.
    ASSERT_TRUE (again.log.wait_for_line ("Restored kit: Analog Tight (with unsaved changes)")) << again.log.text();
    EXPECT_EQ (again.log.count ("Loading default preset"), 0) << again.log.text();
    EXPECT_EQ (again.log.count ("Successfully loaded preset: Analog Tight"), 0) << again.log.text();

    // Still bypassed; a click on the overlay lifts it.
    EXPECT_TRUE (wait_for ([&] { return vamba::test::mean_brightness (picture (again)) < 0.5 * playing; })) << "the bypass was lost";
    ASSERT_TRUE (again.window.click (overlay_middle));
    ASSERT_TRUE (wait_for ([&] { return vamba::test::mean_brightness (picture (again)) > 0.8 * playing; })) << "still dimmed";

    // Clap is still the edited voice: a click on its pad changes nothing, one on Tom_Low does.
    ASSERT_TRUE (again.window.click (pad_centre (Voice::Clap)));
    ASSERT_TRUE (again.window.click (pad_centre (Voice::Tom_Low)));
    ASSERT_TRUE (again.log.wait_for_line (edit_voice_line (Voice::Tom_Low))) << again.log.text();
    EXPECT_EQ (again.log.count (edit_voice_line (Voice::Clap)), 0) << again.log.text();
    ASSERT_TRUE (again.close_by_its_button());
}

struct Damage
{
    const char* what;
    juce::String contents;
    const char* log_line;
    /** The rest of the file still counts: the window opens at its stored position. */
    bool settings_kept;
    /** The default kit stands, or else the processor's load reports the state and resets everything. */
    bool default_kit;
};

const juce::String file_start = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"windowX\" val=\"10\"/><VALUE name=\"windowY\" val=\"20\"/>";

/** A state block whose bytes are no state document, in the holder's base-64 form. */
juce::String not_a_state()
{
    const juce::String text { "not a plug-in state" };
    return juce::MemoryBlock { text.toRawUTF8(), (size_t) text.getNumBytesAsUTF8() }.toBase64Encoding();
}

const Damage damages[] = {
    { "a truncated settings file", file_start + "<VALUE name=\"filterSt", "Unreadable settings file kept as ", false, true },
    { "a stored state that is no base-64", file_start + "<VALUE name=\"filterState\" val=\"AAAA\"/></PROPERTIES>",
      "Unreadable stored plug-in state, settings file kept as ", true, true },
    { "a stored state that is no state document", file_start + "<VALUE name=\"filterState\" val=\"" + not_a_state() + "\"/></PROPERTIES>",
      "Unreadable stored plug-in state, settings file kept as ", true, false },
};

TEST_F (AppKit, ADamagedSettingsFileIsKeptAsideAndTheDefaultsStand)
{
    for (const auto& damage : damages)
    {
        SCOPED_TRACE (damage.what);
        vamba::test::IsolatedHome::empty();
        const auto file = vamba::folders::standalone_properties_file();
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithText (damage.contents, false, false, "\n"));

        App_Run app;
        ASSERT_TRUE (app.start (no_jack)) << app.process.output();
        const auto backup = file.getSiblingFile ("Vamba.settings.bak");
        EXPECT_TRUE (app.log.wait_for_line (damage.log_line + backup.getFullPathName())) << app.log.text();
        EXPECT_EQ (backup.loadFileAsString(), damage.contents);
        EXPECT_EQ (app.log.count ("Restored kit: "), 0) << app.log.text();
        EXPECT_EQ (app.log.count ("Loading default preset: "), damage.default_kit ? 1 : 0) << app.log.text();
        EXPECT_EQ (app.log.count ("Resetting plugin state..."), damage.default_kit ? 0 : 1) << app.log.text();
        EXPECT_EQ (app.window.x, damage.settings_kept ? 10 : screen_width / 2 - app.window.width / 2);
        EXPECT_EQ (app.window.y, damage.settings_kept ? 20 : screen_height / 2 - app.window.height / 2);

        ASSERT_TRUE (app.close_by_its_button());
        EXPECT_TRUE (app.process.exited_normally()) << app.process.status;
        EXPECT_TRUE (vamba::test::stored_state().has_value()) << file.loadFileAsString();
    }
}

/** The application's shown windows titled so (the main window's title is empty). */
std::vector<Window> windows_titled (vamba::test::Display& x, const App_Run& app, const juce::String& title)
{
    std::vector<Window> found;
    for (const auto& window : x.windows_of (app.process.pid))
        if (window.name == title)
            found.push_back (window.window);
    return found;
}

TEST_F (AppKit, ASaveThatFailsIsSaidInTheWindowOnceAndLoggedAsAWarning)
{
    // A file stands where the settings folder belongs: no save can succeed (also for root, whom a
    // read-only folder would not stop).
    const auto folder = vamba::folders::standalone_properties_folder();
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    const juce::String failure = "[warning] Unable to save the settings file: " + vamba::folders::standalone_properties_file().getFullPathName() + ": ";
    const juce::String notice = "The kit can't be saved";

    App_Run app;
    ASSERT_TRUE (app.start (no_jack)) << app.process.output();
    ASSERT_TRUE (app.window.click (pad_centre (Voice::Ride)));
    ASSERT_TRUE (app.log.wait_for_line (edit_voice_line (Voice::Ride))) << app.log.text();
    EXPECT_TRUE (app.log.wait_for_line (failure)) << app.log.text();

    // Said over the main window; the person sends it away.
    ASSERT_TRUE (wait_for ([&] { return windows_titled (*x, app, notice).size() == 1; })) << "no notice of the failed save";
    // Its one button stands centred in the box's lowest sixth. The framework may make the box's
    // window anew as it becomes modal, so each try finds it again.
    const auto click_its_button = [&]
    {
        const auto boxes = windows_titled (*x, app, notice);
        if (boxes.empty())
            return true;
        vamba::test::App_Window box;
        box.id = juce::String ((juce::int64) boxes.front());
        if (box.read_geometry())
            vamba::test::xdotool ({ "mousemove", "--window", box.id.toStdString(), std::to_string (box.width / 2), std::to_string (box.height * 86 / 100), "click", "1" });
        return wait_for ([&] { return windows_titled (*x, app, notice).empty(); }, 2.0);
    };
    ASSERT_TRUE (wait_for (click_its_button)) << "the notice stays";

    // The next change fails to save too: logged again, not said again.
    const auto failures = app.log.count (failure);
    ASSERT_TRUE (app.window.click (pad_centre (Voice::Clap)));
    ASSERT_TRUE (app.log.wait_for_line (edit_voice_line (Voice::Clap))) << app.log.text();
    EXPECT_TRUE (app.log.wait_for_line (failure, failures + 1)) << app.log.text();
    ASSERT_TRUE (settled_geometry (app));
    EXPECT_TRUE (windows_titled (*x, app, notice).empty());

    // Tried again at quit, and said again while the log is open.
    ASSERT_TRUE (app.close_by_its_button());
    EXPECT_TRUE (app.process.exited_normally()) << app.process.status;
    EXPECT_GE (app.log.count (failure), failures + 2) << app.log.text();
    EXPECT_TRUE (vamba::test::last_line (app.log.file).endsWith ("] [chowdsp_log] [info] Exiting gracefully..."));
}

struct Placement
{
    const char* what;
    /** Stored "windowX" and "windowY"; none when -100. */
    int stored_x, stored_y;
};

const Placement placements[] = {
    { "first start", -100, -100 },
    { "near the bottom right corner", screen_width - 40, screen_height - 40 },
    { "above and left of the screen", -500, -300 },
    { "in the middle", 300, 200 },
};

using WindowPlacement = vamba::test::Windowed_App_Test;

TEST_F (WindowPlacement, TheWindowLiesWhollyOnTheScreen)
{
    for (const auto& placement : placements)
    {
        SCOPED_TRACE (placement.what);
        vamba::test::IsolatedHome::empty();
        if (placement.stored_x != -100)
        {
            juce::StringPairArray values;
            values.set ("windowX", juce::String (placement.stored_x));
            values.set ("windowY", juce::String (placement.stored_y));
            ASSERT_TRUE (vamba::test::store_settings (values));
        }

        App_Run app;
        ASSERT_TRUE (app.start (no_jack)) << app.process.output();
        ASSERT_TRUE (settled_geometry (app));
        const auto& w = app.window;
        EXPECT_GE (w.x, 0);
        EXPECT_GE (w.y, 0);
        EXPECT_LE (w.x + w.width, screen_width);
        EXPECT_LE (w.y + w.height, screen_height);

        if (placement.stored_x == -100)
        {
            // Centred exactly: the screen's half less the window's, in whole pixels.
            EXPECT_EQ (w.x, screen_width / 2 - w.width / 2);
            EXPECT_EQ (w.y, screen_height / 2 - w.height / 2);
        }
        else
        {
            // Where it was, only as far in as needed.
            EXPECT_EQ (w.x, juce::jlimit (0, screen_width - w.width, placement.stored_x));
            EXPECT_EQ (w.y, juce::jlimit (0, screen_height - w.height, placement.stored_y));
        }
        ASSERT_TRUE (app.close_by_its_button());
    }
}
} // namespace kit_test

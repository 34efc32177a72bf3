#include <gtest/gtest.h>

#include <functional>

#include "dsp/params/voice.h"
#include "tests/app/app_session.h"
#include "tests/app/app_settings.h"
#include "tests/support/reference_images.h"

// The real application window driven from outside with the real pointer, at the window's own scale,
// on a virtual display of each test's own.
namespace window_test
{
using vamba::Voice;
using vamba::test::App_Run;
using vamba::test::pad_centre;
using vamba::test::wait_for;

/** Where a person clicks, in canvas units. */
const juce::Point<float> bypass_button { 1533.0f, 664.0f };
const juce::Point<float> overlay_middle { 900.0f, 600.0f };
const juce::Point<float> resize_corner { 1813.0f, 1089.0f };
const juce::Point<float> mixer_view_button { 1333.0f, 823.0f };
const juce::Point<float> synth_page_settings { 32.0f, 748.0f };
const juce::Point<float> settings_button { 36.0f, 32.0f };
const juce::Point<float> preset_name { 584.0f, 30.0f };
/** The browser's preset list: rows 44 units high from (344, 136), the first pack's header on top. */
const juce::Point<float> fourth_list_row { 738.0f, 136.0f + 44.0f * 3.5f };
const juce::Rectangle<int> settings_menu_area { 11, 56, 249, 445 };
const juce::Rectangle<int> browser_area { 114, 66, 1032, 1032 };
const juce::Rectangle<int> presets_bar_area { 284, 10, 692, 46 };

juce::String edit_voice_line (Voice voice)
{
    return "New edit voice: " + juce::String (std::string (vamba::enum_name (voice)));
}

using Window = vamba::test::Windowed_App_Test;

TEST_F (Window, OpensAtItsDefaultSizeAndAgainAtTheSizeItWasLeftAt)
{
    int width = 0, height = 0;
    {
        App_Run app;
        ASSERT_TRUE (app.start()) << app.process.output();

        // The canvas at its default scale, 0.633: 1153 x 695, under the title bar and in the frame.
        EXPECT_EQ (app.window.editor_width(), 1153);
        EXPECT_EQ (app.window.editor_height(), 695);

        // The resize corner dragged 240 pixels right and down: the editor keeps its proportions.
        const auto corner = app.window.to_window (resize_corner);
        ASSERT_TRUE (app.window.drag_window (corner, corner + juce::Point<int> { 240, 240 }));
        ASSERT_TRUE (settled_geometry (app)) << "the drag was never handled";
        ASSERT_GT (app.window.editor_width(), 1153 + 120);
        EXPECT_NEAR (app.window.editor_height(), app.window.editor_width() * 1098.0 / 1822.0, 1.0);
        width = app.window.width;
        height = app.window.height;

        ASSERT_TRUE (app.close_by_its_button());
        EXPECT_TRUE (app.process.exited_normally()) << app.process.status;
    }

    App_Run again;
    ASSERT_TRUE (again.start()) << again.process.output();
    EXPECT_NEAR (again.window.width, width, 1);
    EXPECT_NEAR (again.window.height, height, 1);
    ASSERT_TRUE (again.close_by_its_button());
}

TEST_F (Window, AClickOnAPadEditsItsVoice)
{
    App_Run app;
    ASSERT_TRUE (app.start()) << app.process.output();

    // The first voice is the edited one at a fresh start; each click moves the edit to its pad.
    for (const auto voice : { Voice::Snare_A, Voice::Tom_High, Voice::Ride, Voice::Kick_B, Voice::Crash, Voice::Conga_Low })
    {
        SCOPED_TRACE (edit_voice_line (voice));
        ASSERT_TRUE (app.window.click (pad_centre (voice)));
        EXPECT_TRUE (app.log.wait_for_line (edit_voice_line (voice))) << app.log.text();
    }
    ASSERT_TRUE (app.close_by_its_button());
}

TEST_F (Window, BypassGoesOnAndOffByClicks)
{
    App_Run app;
    ASSERT_TRUE (app.start()) << app.process.output();
    ASSERT_TRUE (wait_for ([&] { return vamba::test::mean_brightness (picture (app)) > 0.02; })) << "the editor never painted";
    const auto playing = picture (app);

    // The bypass button dims the whole editor under its overlay; a click on the overlay lifts it.
    ASSERT_TRUE (app.window.click (bypass_button));
    ASSERT_TRUE (wait_for ([&] { return vamba::test::mean_brightness (picture (app)) < 0.5 * vamba::test::mean_brightness (playing); }, 60.0))
        << "no dimming after the bypass click";
    if (const auto folder = vamba::test::snapshot_folder())
        vamba::test::write_png (picture (app), folder->getChildFile ("app_bypassed.png"));

    ASSERT_TRUE (app.window.click (overlay_middle));
    EXPECT_TRUE (wait_for ([&] { return vamba::test::mean_brightness (picture (app)) > 0.8 * vamba::test::mean_brightness (playing); }, 60.0))
        << "still dimmed after a click on the overlay";
    ASSERT_TRUE (app.close_by_its_button());
}

TEST_F (Window, ClosingByItsButtonEndsCleanlyAndTheNextStartEditsTheSameVoice)
{
    {
        App_Run app;
        ASSERT_TRUE (app.start()) << app.process.output();
        ASSERT_TRUE (app.window.click (pad_centre (Voice::Tom_Low)));
        ASSERT_TRUE (app.log.wait_for_line (edit_voice_line (Voice::Tom_Low)));

        ASSERT_TRUE (app.close_by_its_button()) << "the application did not end";
        EXPECT_TRUE (app.process.exited_normally()) << app.process.status;
        EXPECT_TRUE (vamba::test::last_line (app.log.file).endsWith ("] [chowdsp_log] [info] Exiting gracefully..."));
    }

    // Tom_Low is still the edited voice: a click on its pad changes nothing, one on Clap does.
    App_Run again;
    ASSERT_TRUE (again.start()) << again.process.output();
    ASSERT_TRUE (again.window.click (pad_centre (Voice::Tom_Low)));
    ASSERT_TRUE (again.window.click (pad_centre (Voice::Clap)));
    ASSERT_TRUE (again.log.wait_for_line (edit_voice_line (Voice::Clap))) << again.log.text();
    EXPECT_EQ (again.log.count (edit_voice_line (Voice::Tom_Low)), 0) << again.log.text();
    ASSERT_TRUE (again.close_by_its_button());
}

/** A screen smaller than the window at its default size, and the window that fits it best: the
    largest editor of the canvas's proportions (its height the width x 1098 / 1822 to the nearest
    pixel) whose window, with the 26-pixel title bar and the 4-pixel frame, fits the screen. */
struct Small_Screen
{
    const char* name;
    int width, height;
    int editor_width, editor_height;
};

const Small_Screen small_screens[] = {
    { "1280x720", 1280, 720, 1139, 686 },
    { "1024x600", 1024, 600, 940, 566 },
};

/** Whether the window has the size that fits the screen best and lies wholly on it as a person sees
    it: no window manager runs on the test's display, so the window's own frame and title bar are
    its outer edges; its close button, a white cross, shows on the screen where it belongs. */
void expect_fitted_to (const Small_Screen& screen, const App_Run& app, const std::function<juce::Image()>& screen_picture, const char* picture_name)
{
    const auto& w = app.window;
    EXPECT_EQ (w.editor_width(), screen.editor_width);
    EXPECT_EQ (w.editor_height(), screen.editor_height);
    EXPECT_GE (w.x, 0);
    EXPECT_GE (w.y, 0);
    EXPECT_LE (w.x + w.width, screen.width);
    EXPECT_LE (w.y + w.height, screen.height);

    // Once the editor has painted (the screen no longer all black).
    juce::Image whole_screen;
    ASSERT_TRUE (wait_for ([&] { return vamba::test::mean_brightness (whole_screen = screen_picture()) > 0.02; })) << "nothing painted";
    const auto close = w.close_button() + juce::Point<int> { w.x, w.y };
    EXPECT_GT (whole_screen.getPixelAt (close.x, close.y).getBrightness(), 0.8f) << "no close button at " << close.toString();
    if (const auto folder = vamba::test::snapshot_folder())
        vamba::test::write_png (whole_screen, folder->getChildFile (juce::String (picture_name) + "_" + screen.name + ".png"));
}

TEST_F (Window, OnASmallScreenItFirstOpensAsLargeAsFitsAndCentred)
{
    for (const auto& screen : small_screens)
    {
        SCOPED_TRACE (screen.name);
        vamba::test::IsolatedHome::empty();
        ASSERT_TRUE (use_screen (screen.width, screen.height));

        App_Run app;
        ASSERT_TRUE (app.start()) << app.process.output();
        ASSERT_TRUE (settled_geometry (app));
        EXPECT_EQ (app.window.x, screen.width / 2 - app.window.width / 2);
        EXPECT_EQ (app.window.y, screen.height / 2 - app.window.height / 2);
        expect_fitted_to (screen, app, [this] { return screen_picture(); }, "app_first_start");
        ASSERT_TRUE (app.close_by_its_button());
    }
}

TEST_F (Window, LeftLargeOnABigScreenItComesBackShrunkOnASmallOne)
{
    for (const auto& screen : small_screens)
    {
        SCOPED_TRACE (screen.name);
        vamba::test::IsolatedHome::empty();
        ASSERT_TRUE (use_screen (2560, 1600));
        {
            // The canvas at its full size, dragged by the resize corner, then closed.
            App_Run app;
            ASSERT_TRUE (app.start()) << app.process.output();
            const auto corner = app.window.to_window (resize_corner);
            ASSERT_TRUE (app.window.drag_window (corner, corner + juce::Point<int> { 700, 420 }));
            ASSERT_TRUE (wait_for ([&] { return app.window.read_geometry() && app.window.editor_width() == vamba::test::canvas_width; })) << app.window.width;
            ASSERT_GT (app.window.x + app.window.width, screen.width);
            ASSERT_TRUE (app.close_by_its_button());
            ASSERT_TRUE (app.process.exited_normally()) << app.process.status;
        }

        ASSERT_TRUE (use_screen (screen.width, screen.height));
        App_Run again;
        ASSERT_TRUE (again.start()) << again.process.output();
        ASSERT_TRUE (settled_geometry (again));
        // It was left to the right and below what this screen shows: pulled in just far enough.
        EXPECT_EQ (again.window.x, screen.width - again.window.width);
        EXPECT_EQ (again.window.y, screen.height - again.window.height);
        expect_fitted_to (screen, again, [this] { return screen_picture(); }, "app_restored");
        ASSERT_TRUE (again.close_by_its_button());
    }
}

/** The largest editor of the canvas's proportions whose window, its top-left corner at (x, y),
    reaches no further than the screen's bottom-right: what a resize towards that corner may give. */
juce::Point<int> largest_editor_from (int x, int y, const Small_Screen& screen)
{
    using vamba::test::App_Window;
    for (int width = vamba::test::canvas_width; width > 0; --width)
    {
        const auto height = juce::roundToInt (width * 1098.0 / 1822.0);
        if (x + width + 2 * App_Window::frame <= screen.width && y + height + 2 * App_Window::frame + App_Window::title_bar <= screen.height)
            return { width, height };
    }
    return {};
}

/** The resize corner's mark, a white triangle, in the middle of its three corners. */
const juce::Point<float> resize_corner_mark { 1814.0f, 1090.0f };

/** Whether the screen shows the white corner mark where the window's corner is. */
bool shows_resize_corner (const juce::Image& whole_screen, const App_Run& app)
{
    const auto mark = app.window.to_window (resize_corner_mark) + juce::Point<int> { app.window.x, app.window.y };
    float brightest = 0.0f;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (whole_screen.getBounds().contains (mark.x + dx, mark.y + dy))
                brightest = juce::jmax (brightest, whole_screen.getPixelAt (mark.x + dx, mark.y + dy).getBrightness());
    return brightest > 0.7f;
}

/** A way a person makes the window larger than the screen can show. */
struct Growth
{
    const char* name;
    std::function<bool (const App_Run&, const Small_Screen&)> grow;
};

const Growth growths[] = {
    // Made smaller first, so there is room to grow; then dragged to the screen's bottom-right
    // pixel (the pointer goes no further) twice, the corner grabbed again where it stands.
    { "corner", [] (const App_Run& app, const Small_Screen& screen)
      {
          auto window = app.window;
          const auto corner = window.to_window (resize_corner);
          if (! window.drag_window (corner, corner - juce::Point<int> { 400, 240 }))
              return false;
          for (int time = 0; time < 2; ++time)
          {
              if (! wait_for ([&] { return window.read_geometry(); }))
                  return false;
              const juce::Point<int> screen_corner { screen.width - 1 - window.x, screen.height - 1 - window.y };
              if (! window.drag_window (window.to_window (resize_corner), screen_corner))
                  return false;
          }
          return true;
      } },
    // A window manager's resize reaches the window as the display's new size for it.
    { "window_manager", [] (const App_Run& app, const Small_Screen&)
      { return vamba::test::xdotool ({ "windowsize", app.window.id.toStdString(), "3000", "2000" }); } },
};

TEST_F (Window, GrownPastTheScreenItStaysWhollyOnIt)
{
    for (const auto& screen : small_screens)
        for (const auto& growth : growths)
        {
            SCOPED_TRACE (juce::String (screen.name) + ", " + growth.name);
            vamba::test::IsolatedHome::empty();
            ASSERT_TRUE (use_screen (screen.width, screen.height));

            App_Run app;
            ASSERT_TRUE (app.start()) << app.process.output();
            ASSERT_TRUE (settled_geometry (app));
            const auto top_left = juce::Point<int> { app.window.x, app.window.y };

            // A corner already past the screen cannot be grabbed again.
            EXPECT_TRUE (growth.grow (app, screen)) << "the window's corner was out of reach";
            ASSERT_TRUE (settled_geometry (app)) << "the resize was never handled";

            // As large as the screen lets it grow from where it stands, all of it on the screen.
            const auto& w = app.window;
            EXPECT_EQ (juce::Point<int> (w.x, w.y), top_left);
            EXPECT_EQ (juce::Point<int> (w.editor_width(), w.editor_height()), largest_editor_from (w.x, w.y, screen));
            EXPECT_LE (w.x + w.width, screen.width);
            EXPECT_LE (w.y + w.height, screen.height);

            // The screen shows the corner the person grabs to resize it, and the close button.
            juce::Image whole_screen;
            EXPECT_TRUE (wait_for ([&] { return shows_resize_corner (whole_screen = screen_picture(), app); })) << "no resize corner on the screen";
            const auto close = w.close_button() + juce::Point<int> { w.x, w.y };
            EXPECT_GT (whole_screen.getPixelAt (close.x, close.y).getBrightness(), 0.8f) << "no close button at " << close.toString();
            if (const auto folder = vamba::test::snapshot_folder())
                vamba::test::write_png (whole_screen, folder->getChildFile (juce::String ("app_grown_") + growth.name + "_" + screen.name + ".png"));

            ASSERT_TRUE (app.close_by_its_button());
        }
}

TEST_F (Window, TheSizeLeftOnABigScreenComesBackAfterAStartOnASmallOne)
{
    const auto& small = small_screens[0];
    const auto run_on = [this] (int width, int height, const std::function<void (App_Run&)>& act)
    {
        ASSERT_TRUE (use_screen (width, height));
        App_Run app;
        ASSERT_TRUE (app.start()) << app.process.output();
        ASSERT_TRUE (settled_geometry (app));
        act (app);
        ASSERT_TRUE (app.close_by_its_button());
        ASSERT_TRUE (app.process.exited_normally()) << app.process.status;
    };

    // Left near the screen's top-left, with room to grow; the corner dragged 394 x 237 from the
    // default 1153 x 695: an editor 1547 wide, a window 1555.
    juce::StringPairArray position;
    position.set ("windowX", "100");
    position.set ("windowY", "50");
    ASSERT_TRUE (vamba::test::store_settings (position));
    run_on (1920, 1200, [] (App_Run& app)
            {
                const auto corner = app.window.to_window (resize_corner);
                ASSERT_TRUE (app.window.drag_window (corner, corner + juce::Point<int> { 394, 237 }));
                ASSERT_TRUE (wait_for ([&] { return app.window.read_geometry() && app.window.width == 1555; })) << app.window.width;
            });
    ASSERT_FALSE (HasFatalFailure());

    run_on (small.width, small.height, [&] (App_Run& app) { EXPECT_EQ (app.window.editor_width(), small.editor_width); });
    ASSERT_FALSE (HasFatalFailure());

    run_on (1920, 1200, [] (App_Run& app) { EXPECT_EQ (app.window.width, 1555); });
    ASSERT_FALSE (HasFatalFailure());

    // A size the person drags on the small screen is theirs: the big screen shows it next.
    int dragged = 0;
    run_on (small.width, small.height, [&] (App_Run& app)
            {
                const auto corner = app.window.to_window (resize_corner);
                ASSERT_TRUE (app.window.drag_window (corner, corner - juce::Point<int> { 200, 120 }));
                ASSERT_TRUE (settled_geometry (app));
                dragged = app.window.width;
                ASSERT_LT (dragged, small.editor_width);
            });
    ASSERT_FALSE (HasFatalFailure());

    run_on (1920, 1200, [&] (App_Run& app) { EXPECT_EQ (app.window.width, dragged); });
}

/** The part of a window picture that shows a canvas area. */
juce::Image part (const App_Run& app, const juce::Image& picture, juce::Rectangle<int> canvas)
{
    const auto topLeft = app.window.to_window (canvas.getTopLeft().toFloat());
    const auto bottomRight = app.window.to_window (canvas.getBottomRight().toFloat());
    return picture.getClippedImage (juce::Rectangle<int>::leftTopRightBottom (topLeft.x, topLeft.y, bottomRight.x, bottomRight.y));
}

TEST_F (Window, TheSettingsMenuOpensAndClosesByClicks)
{
    App_Run app;
    ASSERT_TRUE (app.start()) << app.process.output();
    ASSERT_TRUE (wait_for ([&] { return vamba::test::mean_brightness (picture (app)) > 0.02; })) << "the editor never painted";
    const auto closed = part (app, picture (app), settings_menu_area);

    // The menu covers its area, so most of it changes; a second click takes it away again.
    ASSERT_TRUE (app.window.click (settings_button));
    ASSERT_TRUE (wait_for ([&] { return vamba::test::mean_difference (part (app, picture (app), settings_menu_area), closed) > 0.02; }, 60.0))
        << "no menu after a click on the settings button";
    if (const auto folder = vamba::test::snapshot_folder())
        vamba::test::write_png (picture (app), folder->getChildFile ("app_settings_menu.png"));

    ASSERT_TRUE (app.window.click (settings_button));
    EXPECT_TRUE (wait_for ([&] { return vamba::test::mean_difference (part (app, picture (app), settings_menu_area), closed) < 0.01; }, 60.0))
        << "the menu stayed after a second click";
    ASSERT_TRUE (app.close_by_its_button());
}

TEST_F (Window, APresetLoadedFromTheBrowserIsThereAtTheNextStart)
{
    juce::String loaded;
    juce::Image default_bar, loaded_bar;
    {
        App_Run app;
        ASSERT_TRUE (app.start()) << app.process.output();
        ASSERT_TRUE (app.log.wait_for_line ("Successfully loaded preset: Analog Tight")) << app.log.text();
        ASSERT_TRUE (wait_for ([&] { return vamba::test::mean_brightness (picture (app)) > 0.02; })) << "the editor never painted";
        const auto before = part (app, picture (app), browser_area);
        default_bar = part (app, picture (app), presets_bar_area).createCopy();

        ASSERT_TRUE (app.window.click (preset_name));
        ASSERT_TRUE (wait_for ([&] { return vamba::test::mean_difference (part (app, picture (app), browser_area), before) > 0.02; }, 60.0))
            << "no browser after a click on the preset's name";
        if (const auto folder = vamba::test::snapshot_folder())
            vamba::test::write_png (picture (app), folder->getChildFile ("app_browser.png"));

        const auto loads = app.log.count ("Successfully loaded preset: ");
        ASSERT_TRUE (app.window.click (fourth_list_row));
        ASSERT_TRUE (app.log.wait_for_line ("Successfully loaded preset: ", loads + 1)) << app.log.text();
        const auto lines = juce::StringArray::fromLines (app.log.text());
        for (const auto& line : lines)
            if (line.contains ("Successfully loaded preset: "))
                loaded = line.fromFirstOccurrenceOf ("Successfully loaded preset: ", false, false);
        EXPECT_NE (loaded, "Analog Tight");
        // The bar shows the loaded preset's name in place of the default's.
        ASSERT_TRUE (app.window.click (preset_name));
        ASSERT_TRUE (wait_for ([&] { return vamba::test::mean_difference (part (app, picture (app), browser_area), before) < 0.01; }, 60.0))
            << "the browser stayed after a click on the preset's name";
        loaded_bar = part (app, picture (app), presets_bar_area).createCopy();
        EXPECT_GT (vamba::test::mean_difference (loaded_bar, default_bar), 0.002);

        ASSERT_TRUE (app.close_by_its_button());
        EXPECT_TRUE (app.process.exited_normally()) << app.process.status;
    }

    App_Run again;
    ASSERT_TRUE (again.start()) << again.process.output();
    // The state brings the preset back without loading its file: the bar shows its name again.
    ASSERT_TRUE (wait_for ([&] { return vamba::test::mean_difference (part (again, picture (again), presets_bar_area), loaded_bar) < 0.002; }, 60.0))
        << "the bar does not show " << loaded;
    ASSERT_TRUE (again.close_by_its_button());
}

/** The real window against pictures taken the same way: looser than the editor's own snapshots,
    as the display's copy of a window that other clients' events may touch up is less exact than
    a picture the editor paints into an image. */
const vamba::test::Image_Tolerance window_tolerance { .channel_mean = 2.0, .pixel_threshold = 48, .region_pixels = 64 };

// The window at the canvas's own size, 1822 x 1098, the skins at scale 1: the mixer view, the pads
// with their waveforms and the calibration page, each as the display shows it.
TEST_F (Window, Pictures)
{
    App_Run app;
    ASSERT_TRUE (app.start()) << app.process.output();
    ASSERT_TRUE (wait_for ([&] { return vamba::test::mean_brightness (picture (app)) > 0.02; })) << "the editor never painted";
    const auto looks_like = [&] (const char* name)
    {
        const auto still = still_picture (app);
        ASSERT_TRUE (still.isValid()) << "the window did not hold still for " << name;
        EXPECT_TRUE (vamba::test::matches_reference (still, name, window_tolerance));
    };

    const auto corner = app.window.to_window (resize_corner);
    ASSERT_TRUE (app.window.drag_window (corner, corner + juce::Point<int> { 700, 420 }));
    ASSERT_TRUE (wait_for ([&] { return app.window.read_geometry() && app.window.editor_width() == vamba::test::canvas_width; })) << app.window.width;

    auto before = picture (app);
    ASSERT_TRUE (app.window.click (mixer_view_button));
    ASSERT_TRUE (wait_for_change (app, before));
    looks_like ("app_mixer");
    before = picture (app);
    ASSERT_TRUE (app.window.click (mixer_view_button));
    ASSERT_TRUE (wait_for_change (app, before));
    // The pads with their waveforms, which render while the mixer shows; the pointer off the window.
    ASSERT_TRUE (app.window.move_to ({ app.window.width + 20, 0 }));
    looks_like ("app_pads");

    before = picture (app);
    ASSERT_TRUE (app.window.click (synth_page_settings));
    ASSERT_TRUE (app.log.wait_for_line ("Opening calibration page: ")) << app.log.text();
    ASSERT_TRUE (wait_for_change (app, before));
    looks_like ("app_calibration");

    ASSERT_TRUE (app.close_by_its_button());
}
} // namespace window_test

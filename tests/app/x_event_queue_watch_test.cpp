#include <gtest/gtest.h>

#include "app/x_event_queue_watch.h"
#include "tests/app/app_windows.h"
#include "tests/app/private_display.h"
#include "testing/message_loop.h"

namespace x_event_queue_watch_test
{
/** A window that counts the clicks it gets and the times it paints. */
struct Counting_Window : juce::Component
{
    int clicks = 0, paints = 0;

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::darkgrey);
        ++paints;
    }

    void mouseUp (const juce::MouseEvent&) override { ++clicks; }
};

/** A press and a release of the left button in the middle of the window, as the server would send them. */
void send_click (vamba::test::Display& x, ::Window window, juce::Point<int> at)
{
    for (const auto type : { ButtonPress, ButtonRelease })
    {
        XEvent event {};
        event.xbutton.type = type;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow (x.display);
        event.xbutton.x = at.x;
        event.xbutton.y = at.y;
        event.xbutton.button = Button1;
        event.xbutton.state = type == ButtonPress ? 0 : Button1Mask;
        event.xbutton.same_screen = True;
        x.x.XSendEvent (x.display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    // Once the server has answered this connection, it has queued the click for the window's
    // connection, ahead of anything that connection asks afterwards.
    x.x.XSync (x.display, False);
}

TEST (XEventQueueWatch, AClickThatXlibHasAlreadyReadIsHandledWithoutFurtherTraffic)
{
    // A display of the test's own, so that no other client's window makes traffic on it.
    vamba::test::Private_Display screen;
    ASSERT_TRUE (screen.start()) << screen.server.output();
    vamba::test::Display x;
    ASSERT_NE (x.display, nullptr);

    juce::ScopedJuceInitialiser_GUI gui;
    const vamba::XEventQueueWatch watch;
    Counting_Window window;
    window.setBounds (100, 100, 300, 200);
    window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    window.setVisible (true);
    ASSERT_TRUE (vamba::test::run_messages_until ([&] { return window.paints > 0; }, 30000)) << "the window never painted";
    vamba::test::run_messages_for (300); // mapped, painted and at rest

    send_click (x, (::Window) (juce::pointer_sized_uint) window.getWindowHandle(), { 150, 100 });
    // The pointer's position is a question the framework's connection waits for: it reads the click,
    // which came first, into Xlib's queue, and leaves the socket empty.
    (void) juce::Desktop::getMousePosition();

    // Nothing else happens on this display, so without a wake the click waits for ever; the bound only
    // leaves a loaded machine time to schedule the process.
    EXPECT_TRUE (vamba::test::run_messages_until ([&] { return window.clicks == 1; })) << "the click was not handled";
}
} // namespace x_event_queue_watch_test

// The framework's X declarations (its run-time loaded Xlib and its display) come with its header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "gui/controls/external_file_drag.h"

#include <iterator>
#include <memory>
#include <string>

#include "gui/look/palette.h"

namespace vamba::gui
{
namespace external_file_drag_x11
{
    /** The drag-and-drop protocol of X (XDND, version 5) from the source's side, on a display
        connection of its own: the framework's connection drops events of windows it did not make,
        and its own file drag decodes a GIF cursor the sanitizers object to. */
    class Drag_Session : private juce::Timer
    {
    public:
        // The source is held through a safe pointer, so a component deleted during the drag is
        // simply not told of the release; `dropped` runs only after the target confirms a drop.
        Drag_Session (std::string uri_list_text, juce::Component& source_component, std::function<void()> dropped)
            : uri_list (std::move (uri_list_text)), source (&source_component), on_dropped (std::move (dropped))
        {
        }

        // Releases the grab, the hidden window, the cursor and the session's own connection, doing
        // nothing if they are already gone.
        ~Drag_Session() override { close(); }

        // Returns false when the framework has no display, a second connection cannot be opened,
        // no left button is held, or the grab fails; on true the session holds the pointer and its
        // timer pumps the events.
        bool begin()
        {
            auto* x = juce::X11Symbols::getInstance();
            auto* framework = juce::XWindowSystem::getInstance()->getDisplay();
            if (framework == nullptr)
                return false;

            display = x->xOpenDisplay (nullptr);
            if (display == nullptr)
                return false;
            root = x->xDefaultRootWindow (display);

            ::Window root_back = 0, child = 0;
            int root_x = 0, root_y = 0, x_in = 0, y_in = 0;
            unsigned int mask = 0;
            if (! x->xQueryPointer (display, root, &root_back, &child, &root_x, &root_y, &x_in, &y_in, &mask) || (mask & Button1Mask) == 0)
                return false; // nothing held: no drag

            intern_atoms();
            // A 1x1 input-only window off screen: its id names the source in every message and it
            // owns the drag selection, but it is never seen.
            window = x->xCreateWindow (display, root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, nullptr, 0, nullptr);
            cursor = make_cursor();

            // The press is the framework's (its connection holds the pointer): it lets go first.
            {
                // Only one client can actively grab the pointer, so the grab below would fail
                // while the framework still holds it; the framework's connection is touched only
                // under its lock.
                juce::XWindowSystemUtilities::ScopedXLock lock;
                x->xUngrabPointer (framework, CurrentTime);
                x->xSync (framework, False);
            }
            // Grabbing the root without owner events sends every motion and the release to this
            // connection, wherever the pointer goes, and shows the drag cursor meanwhile.
            const auto grabbed = x->xGrabPointer (display, root, False, (unsigned int) (ButtonReleaseMask | PointerMotionMask),
                                                  GrabModeAsync, GrabModeAsync, None, cursor, CurrentTime);
            if (grabbed != GrabSuccess)
                return false;

            // Owning the drag selection makes the target's data requests arrive here as
            // SelectionRequest events, which `answer` serves.
            x->xSetSelectionOwner (display, atoms.selection, window, CurrentTime);
            x->xFlush (display);
            // A first position at once, so a target already under the pointer hears of the drag
            // before the pointer moves.
            motion (root_x, root_y, CurrentTime);
            startTimer (5);
            return true;
        }

        // Set once by `finish`; until then `start_external_file_drag` refuses another drag.
        bool finished = false;

    private:
        struct Atoms
        {
            Atom aware, enter, position, status, leave, drop, finished, selection, copy, uri_list;
        };

        void intern_atoms()
        {
            auto* x = juce::X11Symbols::getInstance();
            const auto intern = [&] (const char* name) { return x->xInternAtom (display, name, False); };
            atoms = { intern ("XdndAware"), intern ("XdndEnter"),     intern ("XdndPosition"),  intern ("XdndStatus"),
                      intern ("XdndLeave"), intern ("XdndDrop"),      intern ("XdndFinished"),  intern ("XdndSelection"),
                      intern ("XdndActionCopy"), intern ("text/uri-list") };
        }

        // Copies the drag image into an Xcursor picture row by row: pixel (col 3, row 2) of the
        // 32-wide image goes to index 2 * 32 + 3 = 67.
        Cursor make_cursor()
        {
            auto* x = juce::X11Symbols::getInstance();
            const auto image = external_drag_image();
            auto* picture = x->xcursorImageCreate (image.getWidth(), image.getHeight());
            if (picture == nullptr)
                return None; // the display's own pointer then
            picture->xhot = (XcursorDim) external_drag_hot_spot.x;
            picture->yhot = (XcursorDim) external_drag_hot_spot.y;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int col = 0; col < image.getWidth(); ++col)
                    picture->pixels[y * image.getWidth() + col] = image.getPixelAt (col, y).getPixelARGB().getNativeARGB();
            const auto made = x->xcursorImageLoadCursor (display, picture);
            x->xcursorImageDestroy (picture);
            return made;
        }

        // Drains everything queued on the session's connection each tick, stopping as soon as a
        // handler finishes the session.
        void timerCallback() override
        {
            auto* x = juce::X11Symbols::getInstance();
            while (! finished && display != nullptr && x->xPending (display) > 0)
            {
                XEvent event {};
                x->xNextEvent (display, &event);
                handle (event);
            }
            // A target that never says it is done does not hold the pointer for ever.
            if (! finished && drop_sent && juce::Time::getMillisecondCounter() - drop_sent_ms > 5000)
                finish (false);
        }

        void handle (XEvent& event)
        {
            // Once a drop is sent the pointer is ungrabbed, so motion and release no longer steer
            // the drag, while data requests and the target's messages are still served.
            switch (event.type)
            {
                case MotionNotify:
                    if (! drop_sent)
                        motion (event.xmotion.x_root, event.xmotion.y_root, event.xmotion.time);
                    break;
                case ButtonRelease:
                    if (! drop_sent)
                        release (event.xbutton.time);
                    break;
                case SelectionRequest:
                    answer (event.xselectionrequest);
                    break;
                case ClientMessage:
                    message (event.xclient);
                    break;
                default:
                    break;
            }
        }

        /** The XdndAware window under a point of the screen, and its protocol version. */
        ::Window aware_window_at (int at_x, int at_y, long& version)
        {
            auto* x = juce::X11Symbols::getInstance();
            ::Window current = root;
            // Each step translates the point into the current window to find the child under it,
            // following the tree downward; 32 levels bound the walk, and None comes back when no
            // aware window is met.
            for (int depth = 0; depth < 32; ++depth)
            {
                ::Window child = 0;
                int local_x = 0, local_y = 0;
                if (! x->xTranslateCoordinates (display, root, current, at_x, at_y, &local_x, &local_y, &child) || child == None)
                    return None;
                current = child;

                Atom type = None;
                int format = 0;
                unsigned long count = 0, after = 0;
                unsigned char* data = nullptr;
                // One 32-bit item: an aware window stores its highest protocol version there as an
                // atom-typed value.
                const auto read = x->xGetWindowProperty (display, current, atoms.aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data);
                const bool aware = read == Success && type == XA_ATOM && format == 32 && count == 1 && data != nullptr;
                if (aware)
                    version = (long) *reinterpret_cast<Atom*> (data);
                if (data != nullptr)
                    x->xFree (data);
                if (aware)
                    return current;
            }
            return None;
        }

        // Every message carries the source window in l[0]; with no event mask the event goes to
        // the client that made the target window.
        void send (Atom type, long l1, long l2, long l3, long l4)
        {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.display = display;
            event.xclient.window = target;
            event.xclient.message_type = type;
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long) window;
            event.xclient.data.l[1] = l1;
            event.xclient.data.l[2] = l2;
            event.xclient.data.l[3] = l3;
            event.xclient.data.l[4] = l4;
            auto* x = juce::X11Symbols::getInstance();
            x->xSendEvent (display, target, False, NoEventMask, &event);
            x->xFlush (display);
        }

        // A change of window sends Leave to the old target and Enter to the new, and clears
        // `accepted` so the new target must accept through its own status.
        void motion (int at_x, int at_y, ::Time time)
        {
            long version = 0;
            const auto under = aware_window_at (at_x, at_y, version);
            if (under != target)
            {
                if (target != None)
                    send (atoms.leave, 0, 0, 0, 0);
                target = under;
                accepted = false;
                // Enter's l[1] holds the version in its top byte, capped at 5: a version 5 target
                // gets 5 << 24 = 0x05000000; bit 0 stays clear, so the only type offered is
                // text/uri-list in l[2].
                if (target != None)
                    send (atoms.enter, juce::jmin (version, 5L) << 24, (long) atoms.uri_list, None, None);
            }
            // x goes in the high 16 bits and y in the low: (300, 200) gives (300 << 16) | 200 =
            // 19661000; the only action proposed is copy.
            if (target != None)
                send (atoms.position, 0, ((long) at_x << 16) | (at_y & 0xFFFF), (long) time, (long) atoms.copy);
        }

        // A drop goes only to a target whose last status accepted; otherwise the target is told to
        // forget the drag and the session ends without calling back.
        void release (::Time time)
        {
            if (target != None && accepted)
            {
                send (atoms.drop, 0, (long) time, 0, 0);
                drop_sent = true;
                drop_sent_ms = juce::Time::getMillisecondCounter();
                // The target may still ask for the data; the pointer is free meanwhile.
                ungrab();
                return;
            }
            if (target != None)
                send (atoms.leave, 0, 0, 0, 0);
            finish (false);
        }

        void message (const XClientMessageEvent& event)
        {
            if ((::Window) event.data.l[0] != target)
                return;
            // Bit 0 of an XdndStatus l[1] is the accept flag, renewed with every status, so
            // `release` sees the latest answer.
            if (event.message_type == atoms.status)
                accepted = (event.data.l[1] & 1) != 0;
            else if (event.message_type == atoms.finished && drop_sent)
                finish (true);
        }

        // Every request gets a SelectionNotify; only the drag selection asked as text/uri-list is
        // written, any other keeps property None, which refuses it.
        void answer (const XSelectionRequestEvent& request)
        {
            auto* x = juce::X11Symbols::getInstance();
            XEvent reply {};
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = display;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            reply.xselection.property = None;
            if (request.selection == atoms.selection && request.target == atoms.uri_list)
            {
                // A requestor naming no property gets the data in a property named after the
                // target.
                const auto property = request.property != None ? request.property : request.target;
                // Format 8 writes the list's bytes, CRLF included, without a terminating null.
                x->xChangeProperty (display, request.requestor, property, request.target, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*> (uri_list.data()), (int) uri_list.size());
                reply.xselection.property = property;
            }
            x->xSendEvent (display, request.requestor, False, NoEventMask, &reply);
            x->xFlush (display);
        }

        void ungrab()
        {
            // `release` ungrabs early and `close` ungrabs again; the flag makes the second call do
            // nothing.
            if (display == nullptr || ! grabbing)
                return;
            auto* x = juce::X11Symbols::getInstance();
            x->xUngrabPointer (display, CurrentTime);
            x->xFlush (display);
            grabbing = false;
        }

        // The body runs once; the display closes, ending the grab, before the source's window is
        // told of the release, and the callback comes last.
        void finish (bool dropped)
        {
            if (finished)
                return;
            finished = true;
            stopTimer();
            close();

            // The framework missed the release while the pointer was ours: it hears of it now.
            if (source != nullptr)
                if (auto* peer = source->getPeer())
                    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                            peer->globalToLocal (juce::Desktop::getInstance().getMainMouseSource().getScreenPosition()),
                                            juce::ModifierKeys::currentModifiers.withoutMouseButtons(),
                                            juce::MouseInputSource::defaultPressure,
                                            0.0f,
                                            juce::Time::currentTimeMillis());
            // A refused drop, a timeout or a release with no taker end without calling back.
            if (dropped && on_dropped)
                on_dropped();
            // The session, closed now, stays until the next drag replaces it.
        }

        void close()
        {
            if (display == nullptr)
                return;
            auto* x = juce::X11Symbols::getInstance();
            ungrab();
            if (window != None)
                x->xDestroyWindow (display, window);
            if (cursor != None)
                x->xFreeCursor (display, cursor);
            x->xCloseDisplay (display);
            display = nullptr;
            window = None;
            cursor = None;
        }

        std::string uri_list;
        juce::Component::SafePointer<juce::Component> source;
        std::function<void()> on_dropped;
        ::Display* display = nullptr;
        ::Window root = None, window = None, target = None;
        Cursor cursor = None;
        Atoms atoms {};
        // `accepted` follows the target's last status; `drop_sent` turns the session into waiting
        // for XdndFinished.
        bool grabbing = true, accepted = false, drop_sent = false;
        juce::uint32 drop_sent_ms = 0;
    };

    // One session for the process, kept after it finishes until the next drag replaces it.
    std::unique_ptr<Drag_Session>& current_session()
    {
        static std::unique_ptr<Drag_Session> session;
        return session;
    }
} // namespace external_file_drag_x11

// Builds the 32 by 32 drag picture, cleared to transparent, for the cursor.
juce::Image external_drag_image()
{
    constexpr int size = 32;
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);

    // A sheet with a folded corner, outlined dark so it shows on light and dark windows alike.
    juce::Path sheet;
    sheet.startNewSubPath (6.0f, 3.0f);
    sheet.lineTo (20.0f, 3.0f);
    sheet.lineTo (27.0f, 10.0f);
    sheet.lineTo (27.0f, 29.0f);
    sheet.lineTo (6.0f, 29.0f);
    sheet.closeSubPath();
    g.setColour (colours::panelTextColour);
    g.fillPath (sheet);
    g.setColour (juce::Colour (0xFF1F1F1Fu));
    g.strokePath (sheet, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved));

    // The sound inside: a short decaying wave.
    juce::Path wave;
    wave.startNewSubPath (9.0f, 19.0f);
    const float heights[] = { -7.0f, 6.0f, -5.0f, 4.0f, -3.0f, 2.0f, -1.0f };
    // Points step 2.2 apart from x = 11, alternating about y = 19 with shrinking height: the first
    // at (11, 12), the seventh at (24.2, 18), then the wave ends at (25, 19).
    for (size_t i = 0; i < std::size (heights); ++i)
        wave.lineTo (11.0f + 2.2f * (float) i, 19.0f + heights[i]);
    wave.lineTo (25.0f, 19.0f);
    g.strokePath (wave, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

// Returns false while a drag is unfinished or when the session cannot begin; a failed session is
// destroyed at once, closing whatever it opened.
bool start_external_file_drag (const juce::File& file, juce::Component& source, std::function<void()> on_dropped)
{
    auto& session = external_file_drag_x11::current_session();
    if (session != nullptr && ! session->finished)
        return false;

    // The address of a local file, with every character that needs it escaped.
    auto uri = juce::URL (file).toString (false).toStdString() + "\r\n";
    // The URL is built without parameters, and the line ends in CRLF as text/uri-list requires.
    session = std::make_unique<external_file_drag_x11::Drag_Session> (std::move (uri), source, std::move (on_dropped));
    if (session->begin())
        return true;
    session.reset();
    return false;
}

bool external_file_drag_in_progress()
{
    const auto& session = external_file_drag_x11::current_session();
    return session != nullptr && ! session->finished;
}
} // namespace vamba::gui

#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/app/app_windows.h"

namespace vamba::test
{
/** Measures, from outside, how long the application's message thread goes without handling the
    display's events: on a connection of its own it asks the window, again and again, to take the
    keyboard focus (as Display::wait_events_handled does) and times each answer. An answer comes
    only once the message thread has handled the request, so the longest wait is the longest time
    the window could not react to a click, give or take the few milliseconds between requests.
    The display must have known WM_TAKE_FOCUS when the application started (a Display made before
    it does that). */
class Message_Thread_Probe
{
public:
    explicit Message_Thread_Probe (Window watched) : window (watched)
    {
        thread = std::thread ([this] { run(); });
    }

    ~Message_Thread_Probe() { stop(); }

    /** Ends the probing; the figures stay. */
    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    /** The longest wait for an answer so far, in milliseconds. */
    double longest_ms() const { return longest.load(); }
    /** The answers so far. */
    int answers() const { return answered.load(); }

private:
    void run()
    {
        Display x;
        if (x.display == nullptr)
            return;
        while (! stopping)
        {
            x.x.XSetInputFocus (x.display, PointerRoot, RevertToPointerRoot, CurrentTime);
            x.send_protocol_message (window, x.takeFocus);
            x.x.XSync (x.display, False);
            const auto sent = std::chrono::steady_clock::now();
            while (! stopping)
            {
                Window focus {};
                int revert = 0;
                x.x.XGetInputFocus (x.display, &focus, &revert);
                const auto waited = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - sent).count();
                longest = std::max (longest.load(), waited);
                if (focus == window)
                {
                    ++answered;
                    break;
                }
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }

    const Window window;
    std::atomic<bool> stopping { false };
    std::atomic<double> longest { 0.0 };
    std::atomic<int> answered { 0 };
    std::thread thread;
};
} // namespace vamba::test

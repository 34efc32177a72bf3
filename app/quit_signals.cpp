/*
 * Installs SIGTERM and SIGINT handlers that write one byte to a non-blocking pipe whose read end
 * the Linux message loop watches, and the loop's callback drains the pipe and runs the quit
 * callback on the message thread. The pipe is file-scope, so one listener holds it at a time; the
 * destructor restores default handling before it closes the pipe and sets both ends back to -1.
 */
#include "app/quit_signals.h"

#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace vamba
{
namespace
{
    int quitPipe[2] = { -1, -1 };
    constexpr int quitSignals[] = { SIGTERM, SIGINT };

    void on_quit_signal (int)
    {
        // The write can change errno under the code the signal interrupted, so the handler puts it
        // back.
        const int savedErrno = errno;
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (quitPipe[1], &byte, 1);
        errno = savedErrno;
    }
} // namespace

QuitSignalListener::QuitSignalListener (std::function<void()> callback)
    : onQuitRequest (std::move (callback))
{
    // On failure no handler is installed and quitPipe[0] stays -1, which tells the destructor
    // there is nothing to undo.
    if (::pipe2 (quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (quitPipe[0],
                                              [this] (int fd)
                                              {
                                                  char buffer[64];
                                                  // Draining every byte lets signals that arrived
                                                  // together give one callback.
                                                  while (::read (fd, buffer, sizeof (buffer)) > 0)
                                                  {
                                                  }
                                                  if (onQuitRequest != nullptr)
                                                      onQuitRequest();
                                              });

    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const auto signal : quitSignals)
        ::sigaction (signal, &action, nullptr);
}

QuitSignalListener::~QuitSignalListener()
{
    if (quitPipe[0] < 0)
        return;

    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset (&action.sa_mask);
    for (const auto signal : quitSignals)
        ::sigaction (signal, &action, nullptr);

    juce::LinuxEventLoop::unregisterFdCallback (quitPipe[0]);
    ::close (quitPipe[0]);
    ::close (quitPipe[1]);
    quitPipe[0] = quitPipe[1] = -1;
}
} // namespace vamba

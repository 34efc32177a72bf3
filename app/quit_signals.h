#pragma once

#include <functional>

namespace vamba
{
/** Turns SIGTERM and SIGINT into a quit request handled on the message thread, the way a desktop
    asks an application to quit. The signal handler only writes a byte to a pipe that the message
    loop watches. One at a time; message thread. */
class QuitSignalListener
{
public:
    explicit QuitSignalListener (std::function<void()> onQuitRequest);
    ~QuitSignalListener();

private:
    std::function<void()> onQuitRequest;

    QuitSignalListener (const QuitSignalListener&) = delete;
    QuitSignalListener& operator= (const QuitSignalListener&) = delete;
};
} // namespace vamba

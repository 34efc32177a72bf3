#include "gui/presets/browser_worker.h"

#include <exception>

#include <juce_events/juce_events.h>

namespace vamba::gui::presets
{
BrowserWorker::~BrowserWorker()
{
    finish (closeGrace);
}

bool BrowserWorker::start (vamba::presets::StoppableWork work, Done done)
{
    if (isRunning())
        return false;
    // The previous work has ended; only its thread is left to join.
    if (thread.joinable())
        thread.join();

    stop.store (false, std::memory_order_release);
    running.store (true, std::memory_order_release);
    thread = std::thread ([this, work = std::move (work), done = std::move (done), alive = std::weak_ptr<const bool> (alive)]
    {
        auto result = juce::Result::ok();
        try
        {
            result = work (stop);
        }
        catch (const std::exception& e)
        {
            result = juce::Result::fail (e.what());
        }

        // Ended before the result is posted: its handler may start the next work at once.
        {
            const std::lock_guard lock { mutex };
            running.store (false, std::memory_order_release);
            ended.notify_all();
        }
        // Posted before the thread ends, while the worker (and so the message manager, which
        // outlives every browser) is still there: the destructor joins this thread.
        juce::MessageManager::callAsync ([done, result, alive]
        {
            if (! alive.expired())
                done (result);
        });
    });
    return true;
}

void BrowserWorker::finish (std::chrono::milliseconds grace)
{
    if (! thread.joinable())
        return;
    {
        std::unique_lock lock { mutex };
        ended.wait_for (lock, grace, [this] { return ! isRunning(); });
    }
    stop.store (true, std::memory_order_release);
    thread.join();
}
} // namespace vamba::gui::presets

#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <juce_core/juce_core.h>

#include "presets/pack_requests.h"

namespace vamba::gui::presets
{
/** The preset browser's own thread for pack work that takes long (an export or an import of
    thousands of presets), owned by the browser's controller and joined by it: one piece of work at
    a time, its result handed back on the message thread. Closing the browser gives a running work
    `closeGrace` to end, then sets its stop flag (the work ends between two files) and waits. */
class BrowserWorker
{
public:
    using Done = std::function<void (const juce::Result&)>;

    BrowserWorker() = default;
    /** Finishes a running work (see `finish`); a result not yet delivered is dropped. */
    ~BrowserWorker();

    /** Starts the work on the worker thread; `done` later runs with its result on the message
        thread, unless this worker is gone by then. False, and nothing started, while another work
        runs. Message thread. */
    bool start (vamba::presets::StoppableWork work, Done done);

    /** Whether a work is running. */
    bool isRunning() const { return running.load (std::memory_order_acquire); }

    /** Waits up to `grace` for the running work, then asks it to stop and waits until it has. */
    void finish (std::chrono::milliseconds grace);

    /** How long closing the browser waits before it stops the work. */
    std::chrono::milliseconds closeGrace { 500 };

private:
    std::thread thread;
    std::atomic<bool> stop { false };
    std::atomic<bool> running { false };
    std::mutex mutex;
    std::condition_variable ended;
    /** Expires with the worker: a result posted to the message thread finds out whether to run. */
    std::shared_ptr<const bool> alive = std::make_shared<const bool> (true);

    JUCE_DECLARE_NON_COPYABLE (BrowserWorker)
};
} // namespace vamba::gui::presets

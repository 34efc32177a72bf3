#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "gui/waveform_views/waveform_view_background_thread.h"
#include "tests/gui/waveform_views/view_set.h"
#include "tests/support/log_capture.h"

namespace vamba::gui
{
namespace waveform_view_background_thread_test
{
    using Thread_Holder = juce::SharedResourcePointer<WaveformViewBackgroundThread>;

    struct WaitCase
    {
        bool did_work;
        int idle_passes;
        int wait_ms;
    };

    // After work 10 ms; idle passes 1 to 25 wait 25 ms, 26 to 100 wait 100 ms, later ones 300 ms.
    constexpr WaitCase wait_cases[] {
        { true, 0, 10 },   { false, 1, 25 },   { false, 25, 25 },   { false, 26, 100 },
        { false, 100, 100 }, { false, 101, 300 }, { false, 5000, 300 },
    };

TEST (WaveformThread, WaitsLongerTheLongerItIdles)
{
    for (const auto& c : wait_cases)
        EXPECT_EQ (WaveformViewBackgroundThread::wait_after_pass (c.did_work, c.idle_passes), c.wait_ms)
            << c.did_work << " " << c.idle_passes;
}

TEST (WaveformThread, LogsItsStartOnceAndItsStopWhenTheLastHolderGoes)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto processor = test::make_processor(); // its logger formats the lines
    test::LogCapture log;
    {
        const Thread_Holder first;
        const Thread_Holder second;
        EXPECT_EQ (&*first, &*second);
        EXPECT_EQ (first->getThreadName(), "Waveform View Background Thread");
        EXPECT_EQ (log.starting_with ("Starting Waveform View Background Thread").size(), 1u);
        EXPECT_TRUE (log.starting_with ("Stopping").empty());
    }
    EXPECT_EQ (log.starting_with ("Stopping Waveform View Background Thread").size(), 1u);

    const Thread_Holder again;
    EXPECT_EQ (log.starting_with ("Starting Waveform View Background Thread").size(), 2u);
}

TEST (WaveformThread, RunsEveryJobInPostingOrderPastTheFirstBlockOfSlots)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const Thread_Holder thread;

    constexpr int job_count = 1100; // more than the 1023 jobs the first block holds
    std::vector<int> ran;
    ran.reserve (job_count);
    std::atomic<int> finished { 0 };
    for (int j = 0; j < job_count; ++j)
        thread->post_job ([j, &ran, &finished]
                          {
                              ran.push_back (j);
                              finished.fetch_add (1);
                          });

    thread->startThread (juce::Thread::Priority::low);
    ASSERT_TRUE (test::run_messages_until ([&] { return finished.load() == job_count; }));
    thread->stopThread (10000);

    for (int j = 0; j < job_count; ++j)
        ASSERT_EQ (ran[(size_t) j], j);
}

TEST (WaveformThread, DestroysQueuedJobsWithoutRunningThem)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto ran = std::make_shared<int> (0);
    std::weak_ptr<int> capture_alive;
    {
        const Thread_Holder thread; // never started: the jobs wait
        auto capture = std::make_shared<int> (0);
        capture_alive = capture;
        thread->post_job ([capture, ran] { ++*ran; });
    }
    EXPECT_EQ (*ran, 0);
    EXPECT_TRUE (capture_alive.expired());
}

TEST (WaveformThread, WakingOrStoppingEndsAnIdleWaitAtOnce)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const Thread_Holder thread;
    // Every wait lasts ten minutes, far past the bounds below: only a wake lets a job or a stop
    // through within them.
    thread->wait_override_ms = 10 * 60 * 1000;
    std::atomic<bool> first_ran { false };
    thread->post_job ([&first_ran] { first_ran = true; });
    thread->startThread (juce::Thread::Priority::low);
    // The first pass runs that job; then the thread waits.
    ASSERT_TRUE (test::run_messages_until ([&] { return first_ran.load(); }));

    std::atomic<bool> ran { false };
    thread->post_job ([&ran] { ran = true; });
    thread->notify();
    EXPECT_TRUE (test::run_messages_until ([&] { return ran.load(); }));

    // True only when the thread ended within the ten seconds.
    EXPECT_TRUE (thread->stopThread (10000));
}
} // namespace waveform_view_background_thread_test
} // namespace vamba::gui

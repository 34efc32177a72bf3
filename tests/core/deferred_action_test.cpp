/*
 * Checks when chowdsp::DeferredAction runs an action: at once on the message thread, or queued
 * from another thread until timerCallback or the woken message loop runs it. The fixture's JUCE
 * initialiser makes the test's own thread the message thread. onWorker supplies the other thread
 * and joins it, so the checks that follow read only writes the worker has finished.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "core/deferred_action.h"
#include "testing/message_loop.h"

namespace deferred_action_test
{
struct DeferredActionTest : testing::Test
{
    // Declared before `deferred`, so the message manager exists when `deferred` is built and
    // outlives it, since members are destroyed in reverse order.
    juce::ScopedJuceInitialiser_GUI messageManager;
    chowdsp::DeferredAction deferred;

    /** Runs `job` on another thread and waits for it. */
    template <typename Job>
    static void onWorker (Job&& job)
    {
        std::thread worker { std::forward<Job> (job) };
        worker.join();
    }
};

TEST_F (DeferredActionTest, RunsAtOnceOnTheMessageThread)
{
    auto runs = 0;
    EXPECT_TRUE (deferred.call ([&runs] { ++runs; }));
    EXPECT_EQ (runs, 1);

    // The action ran at once, so nothing was queued for this tick to run again.
    deferred.timerCallback();
    EXPECT_EQ (runs, 1);
}

TEST_F (DeferredActionTest, QueuesFromAnotherThreadUntilTheNextTick)
{
    auto runs = 0;
    auto accepted = false;
    // The call reports acceptance while runs stays 0, because the action waits in the queue for
    // the message thread.
    onWorker ([&] { accepted = deferred.call ([&runs] { ++runs; }); });

    EXPECT_TRUE (accepted);
    EXPECT_EQ (runs, 0);

    deferred.timerCallback();
    EXPECT_EQ (runs, 1);
}

TEST_F (DeferredActionTest, RunsMoreThanABlockOfActionsInQueueingOrderInOneTick)
{
    std::vector<int> order;
    onWorker (
        [&]
        {
            // All 40 must come out of the single timerCallback below, each at the index it was
            // queued with.
            for (int i = 0; i < 40; ++i)
                EXPECT_TRUE (deferred.call ([&order, i] { order.push_back (i); }));
        });

    deferred.timerCallback();
    ASSERT_EQ (order.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ (order[(size_t) i], i);
}

TEST_F (DeferredActionTest, AnAudioThreadCallThatFindsNoRoomIsDropped)
{
    auto runs = 0;
    auto accepted = 0;
    auto refused = false;
    onWorker (
        [&]
        {
            for (int i = 0; i < 1000 && ! refused; ++i)
            {
                // A true second argument marks an audio-thread call, which returns false when
                // there is no room. The refused action is not kept, so after the tick runs equals
                // accepted exactly.
                if (deferred.call ([&runs] { ++runs; }, true))
                    ++accepted;
                else
                    refused = true;
            }
        });

    EXPECT_TRUE (refused);
    EXPECT_GE (accepted, 1);
    EXPECT_LE (accepted, 64);

    deferred.timerCallback();
    EXPECT_EQ (runs, accepted);
}

TEST_F (DeferredActionTest, AnActionMayCallAgainAndRunsAtOnce)
{
    std::vector<int> order;
    // The inner call is made on the message thread while the tick runs the outer action, so it
    // runs at once and puts 2 between 1 and 3.
    onWorker ([&] { deferred.call ([&] { order.push_back (1); deferred.call ([&] { order.push_back (2); }); order.push_back (3); }); });

    deferred.timerCallback();
    EXPECT_EQ (order, (std::vector<int> { 1, 2, 3 }));
}

// Nothing ticks while nothing is asked: a call from another thread, the audio thread's kind too,
// wakes the message loop, which runs the action.
TEST_F (DeferredActionTest, ACallFromAnotherThreadWakesTheMessageLoopWithNoTimerRunning)
{
    EXPECT_FALSE (deferred.isTimerRunning());
    auto runs = 0;
    // Normal, then audio-thread, then normal again, so a wake-up from an audio-thread call must
    // not stop the next call from waking the loop.
    for (const auto fromAudioThread : { false, true, false })
    {
        const auto before = runs;
        onWorker ([&] { EXPECT_TRUE (deferred.call ([&runs] { ++runs; }, fromAudioThread)); });
        EXPECT_EQ (runs, before);
        EXPECT_TRUE (vamba::test::run_messages_until ([&] { return runs == before + 1; })) << fromAudioThread;
    }
    EXPECT_FALSE (deferred.isTimerRunning());
}

TEST (DeferredAction, DestroyingItDropsQueuedActionsUnrun)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    auto resource = std::make_shared<int> (0);
    {
        chowdsp::DeferredAction deferred;
        std::thread worker { [&] { deferred.call ([resource] { ++*resource; }); } };
        worker.join();
        // The queued lambda's copy of resource makes the count 2 while the action waits.
        EXPECT_EQ (resource.use_count(), 2);
    }
    // Destroying deferred released that copy, bringing the count back to 1, without running the
    // action, which would have raised the value to 1.
    EXPECT_EQ (*resource, 0);
    EXPECT_EQ (resource.use_count(), 1);
}
} // namespace deferred_action_test

/*
 * Tests vamba::Later_Call, a handle for a callback run later on the JUCE message loop, either
 * after the events already queued or after a delay. The fixture owns a GUI initialiser so the
 * message manager exists, and pumps the dispatch loop in bounded slices. Each test counts or
 * orders the callbacks after pumping and checks pending() once the call has run or been dropped.
 * Dropping is tried by cancelling, moving the handle into a short-lived copy, and assigning an
 * empty handle. One test reassigns the handle from inside its own callback.
 */
#include "framework/later_call.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace later_call_test
{
using vamba::Later_Call;

struct LaterCall : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI messageManager;

    // Blocks for up to ms milliseconds while dispatching queued messages.
    static void run_loop (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    /** Pumps the loop until `done` holds, for at most ten seconds. */
    template <typename Done>
    static bool run_loop_until (Done&& done)
    {
        // 200 slices of 50 ms bound the wait at ten seconds; done() is evaluated again at the end
        // so a timeout reports false.
        for (int i = 0; i < 200 && ! done(); ++i)
            run_loop (50);
        return done();
    }
};

TEST_F (LaterCall, AfterWaitingEventsRunsOnceAfterWhatTheLoopAlreadyHolds)
{
    std::vector<std::string> order;
    auto call = Later_Call::after_waiting_events ([&] { order.emplace_back ("later"); });
    // Posted after the request, yet handled first: the call waits past the loop's next rounds.
    juce::MessageManager::callAsync ([&] { order.emplace_back ("posted"); });
    // Nothing runs until the loop is pumped.
    EXPECT_TRUE (order.empty());
    EXPECT_TRUE (call.pending());

    EXPECT_TRUE (run_loop_until ([&] { return ! call.pending(); }));
    // Extra pumping would expose a second run of the call.
    run_loop (100);
    EXPECT_EQ (order, (std::vector<std::string> { "posted", "later" }));
}

TEST_F (LaterCall, AfterADelayRunsOnceNotBefore)
{
    int calls = 0;
    auto call = Later_Call::after_delay (400, [&] { ++calls; });
    // 50 ms is well short of the 400 ms delay.
    run_loop (50);
    EXPECT_EQ (calls, 0);
    EXPECT_TRUE (run_loop_until ([&] { return calls > 0; }));
    // Another 500 ms with no further increment shows the call runs once.
    run_loop (500);
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (call.pending());
}

TEST_F (LaterCall, ACallDroppedBeforeItRunsNeverRuns)
{
    struct DropCase
    {
        const char* how;
        void (*drop) (Later_Call&);
    };
    const DropCase drops[] = {
        { "cancel", [] (Later_Call& call) { call.cancel(); } },
        { "handle gone", [] (Later_Call& call) { Later_Call gone { std::move (call) }; } },
        { "replaced", [] (Later_Call& call) { call = Later_Call {}; } },
    };
    for (const auto& d : drops)
    {
        int calls = 0;
        auto soon = Later_Call::after_waiting_events ([&] { ++calls; });
        // A 1 ms delay means the 300 ms of pumping below would have run it had it not been
        // dropped.
        auto delayed = Later_Call::after_delay (1, [&] { ++calls; });
        d.drop (soon);
        d.drop (delayed);
        EXPECT_FALSE (soon.pending()) << d.how;
        run_loop (300);
        EXPECT_EQ (calls, 0) << d.how;
    }
}

TEST_F (LaterCall, TheCallMayReplaceItsOwnHandle)
{
    int calls = 0;
    Later_Call call;
    // The callback captures the handle by reference and reassigns it while running: calls 1 and 2
    // schedule again, call 3 does not, so the count stops at 3 and nothing stays pending.
    std::function<void()> again = [&]
    {
        if (++calls < 3)
            call = Later_Call::after_delay (1, again);
    };
    call = Later_Call::after_delay (1, again);
    EXPECT_TRUE (run_loop_until ([&] { return calls == 3; }));
    run_loop (100);
    EXPECT_EQ (calls, 3);
    EXPECT_FALSE (call.pending());
}
} // namespace later_call_test

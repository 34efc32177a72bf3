#include "platform/signals.h"

#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace signals_test
{
// Checks the rocket signal library as used here. Slots run in connection order. A connection
// reports and ends its subscription. Slots may disconnect others, connect new slots or destroy the
// signal during an emission. Emission does not allocate. Scoped connections and containers end
// their subscriptions when destroyed.
TEST (Signal, CallsSlotsInConnectionOrderWithTheirArguments)
{
    rocket::signal<void (int, const std::string&)> signal;
    std::vector<std::string> calls;
    for (const char* tag : { "a", "b", "c" })
        signal.connect ([&calls, tag] (int n, const std::string& s) { calls.push_back (tag + std::to_string (n) + s); });

    signal (7, "x");
    EXPECT_EQ (calls, (std::vector<std::string> { "a7x", "b7x", "c7x" }));
}

TEST (Signal, ConnectionsReportAndEndTheirSubscription)
{
    rocket::signal<void()> signal;
    int calls = 0;
    auto connection = signal.connect ([&] { ++calls; });
    EXPECT_TRUE (connection.is_connected());

    signal();
    connection.disconnect();
    signal();
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (connection.is_connected());
    // A default-constructed connection belongs to no signal.
    EXPECT_FALSE (rocket::connection {}.is_connected());
}

struct DisconnectCase
{
    const char* what;
    int disconnectingSlot; // which slot disconnects, during the first emission
    int victim;            // which slot it disconnects
    std::vector<int> firstEmission, secondEmission;
};

TEST (Signal, SlotsMayDisconnectDuringEmission)
{
    // A slot already past in the current emission still ran; a slot disconnected before its turn
    // is skipped at once. For example, in "the next slot", slot 0 drops slot 1, so the first
    // emission is 0, 2.
    const DisconnectCase cases[] = {
        { "itself", 1, 1, { 0, 1, 2 }, { 0, 2 } },
        { "a later slot", 0, 2, { 0, 1 }, { 0, 1 } },
        { "the next slot", 0, 1, { 0, 2 }, { 0, 2 } },
        { "an earlier slot", 2, 0, { 0, 1, 2 }, { 1, 2 } },
        { "the last slot, itself", 2, 2, { 0, 1, 2 }, { 0, 1 } },
    };

    for (const auto& c : cases)
    {
        rocket::signal<void()> signal;
        std::vector<rocket::connection> connections;
        std::vector<int> calls;
        // Every connection is stored before the first emission, so the lambdas can index the
        // vector they capture by reference.
        for (int i = 0; i < 3; ++i)
            connections.push_back (signal.connect ([&, i] {
                calls.push_back (i);
                if (i == c.disconnectingSlot)
                    connections[(size_t) c.victim].disconnect();
            }));

        signal();
        EXPECT_EQ (calls, c.firstEmission) << c.what;
        calls.clear();
        signal();
        EXPECT_EQ (calls, c.secondEmission) << c.what;
    }
}

TEST (Signal, SlotConnectedDuringEmissionRunsFromTheNextEmission)
{
    rocket::signal<void()> signal;
    std::vector<int> calls;
    bool added = false;
    signal.connect ([&] {
        calls.push_back (0);
        if (! added)
        {
            added = true;
            // The added flag makes only one new slot get connected; that slot is skipped in the
            // emission that added it.
            signal.connect ([&] { calls.push_back (1); });
        }
    });

    signal();
    EXPECT_EQ (calls, std::vector<int> { 0 });
    signal();
    EXPECT_EQ (calls, (std::vector<int> { 0, 0, 1 }));
}

TEST (Signal, EmissionTakesNoHeapMemory)
{
    rocket::signal<void (float)> signal;
    float sum = 0.0f;
    rocket::connection second;
    // The first slot drops the second during the first emission, so 1 + 100 is added, then 2 +
    // 200, giving 303, all without allocating.
    signal.connect ([&] (float x) { sum += x; second.disconnect(); });
    second = signal.connect ([&] (float x) { sum += 10.0f * x; });
    signal.connect ([&] (float x) { sum += 100.0f * x; });

    vamba::test::AllocationCounter counter;
    signal (1.0f);
    signal (2.0f);
    const auto allocations = counter.count();
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (sum, 303.0f);
}

TEST (Signal, ASlotMayDestroyItsSignal)
{
    auto signal = std::make_unique<rocket::signal<void()>>();
    std::vector<int> calls;
    // Resetting the pointer destroys the signal mid-emission; the emission stops there, so slot 1
    // never runs.
    signal->connect ([&] { calls.push_back (0); signal.reset(); });
    signal->connect ([&] { calls.push_back (1); });
    (*signal)();
    EXPECT_EQ (calls, std::vector<int> { 0 });
}

TEST (Signal, ConnectionOutlivingItsSignalIsDisconnected)
{
    rocket::connection connection;
    {
        rocket::signal<void()> signal;
        connection = signal.connect ([] {});
    }
    EXPECT_FALSE (connection.is_connected());
    connection.disconnect(); // harmless
}

TEST (Signal, MovedSignalKeepsItsSlots)
{
    rocket::signal<void()> first;
    int calls = 0;
    auto connection = first.connect ([&] { ++calls; });
    // The connection follows the slots into the new signal and still reports connected.
    auto second = std::move (first);
    second();
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (connection.is_connected());
}

TEST (ScopedConnection, DisconnectsWhenDestroyedOrReplacedButNotWhenMoved)
{
    rocket::signal<void()> signal;
    int calls = 0;
    {
        rocket::scoped_connection outer;
        {
            rocket::scoped_connection inner = signal.connect ([&] { ++calls; });
            // Moving the subscription out means inner's destruction at the brace does not
            // disconnect it.
            outer = std::move (inner);
        }
        signal(); // the moved connection still lives in outer
        EXPECT_EQ (calls, 1);

        outer = signal.connect ([&] { calls += 10; }); // replacing ends the first subscription
        signal();
        EXPECT_EQ (calls, 11);
    }
    signal();
    EXPECT_EQ (calls, 11);
    // Leaving the scope disconnected the remaining slot, so the signal has no slots left.
    EXPECT_TRUE (signal.empty());
}

TEST (ScopedConnectionContainer, DisconnectsEverythingItHoldsWhenDestroyed)
{
    rocket::signal<void()> a;
    rocket::signal<void (int)> b;
    int calls = 0;
    rocket::connection kept;
    {
        rocket::scoped_connection_container container;
        container += a.connect ([&] { ++calls; });
        // The braced list adds connections from two signals with different signatures in one step.
        container += { a.connect ([&] { ++calls; }), b.connect ([&] (int n) { calls += n; }) };
        kept = a.connect ([&] { calls += 100; });

        a();
        b (5);
        // The two a slots add 1 each, b adds 5, and kept adds 100, giving 107.
        EXPECT_EQ (calls, 107);
    }
    calls = 0;
    a();
    b (5);
    // Only kept, which was never put in the container, survives the container's destruction.
    EXPECT_EQ (calls, 100);
    EXPECT_TRUE (kept.is_connected());
}
} // namespace signals_test

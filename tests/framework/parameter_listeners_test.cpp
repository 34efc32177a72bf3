/*
 * Tests ParameterListeners on a root group holding a and a sub-group with b and c. It covers how
 * changes are found and how they are delivered. A notified set on the message thread reaches
 * Message listeners at once. A set on another thread reaches them only when the message loop runs
 * or the poll runs. Sets without notification, and every set when no processor is attached, are
 * found only by the comparing poll. Audio listeners receive changes in order when
 * callAudioThreadBroadcasters is called, through a bounded queue that drops the excess. Further
 * tests cover empty connections, late subscribers, destruction and heap use on the audio thread.
 */
#include "framework/parameter_listeners.h"
#include "tests/support/alloc_counter.h"
#include "testing/message_loop.h"
#include "testing/test_processor.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <thread>

namespace parameter_listeners_test
{
using vamba::test::TestProcessor;

// Makes a 0..1 float parameter with the given default. Its text is the raw float, and its last
// constructor argument is left empty.
chowdsp::OptionalPointer<chowdsp::FloatParameter> makeFloat (const char* id, float defaultValue)
{
    return chowdsp::OptionalPointer<chowdsp::FloatParameter> { new chowdsp::FloatParameter { juce::ParameterID { id, 10000 },
                                                                                             id,
                                                                                             juce::NormalisableRange<float> { 0.0f, 1.0f },
                                                                                             defaultValue,
                                                                                             [] (float v) { return juce::String (v); },
                                                                                             {} },
                                                               true };
}

/** Counts one signal's emissions. */
struct Counter
{
    // Counts emissions. It is reset by hand in some tests, so counts can be compared per phase.
    int count = 0;
    rocket::scoped_connection connection;
};

/** Three float parameters in a group inside a root group, handed to a processor; the walk order
    (and the processor's order) is a, b, c. */
struct Tree
{
    // Groups are filled first, then the parameters are attached to the processor, and the
    // listeners are built last over the finished tree. The 20 passed in is the poll interval; with
    // a processor attached the timer runs at 500 instead, as the first test expects.
    explicit Tree (bool withProcessor)
    {
        sub.add (b, c);
        root.add (a, sub);
        if (withProcessor)
            root.connectParametersToProcessor (processor);
        // Held in an optional, so a test can destroy the listeners while the parameters and the
        // processor still exist.
        listeners.emplace (root, withProcessor ? &processor : nullptr, 20);
    }

    void connect (Counter& counter, juce::AudioProcessorParameter& param, chowdsp::BroadcastThread thread)
    {
        // The lambda captures the counter by reference, so the counter must outlive the connection
        // it holds.
        counter.connection = listeners->connectParameterListener (param, thread, [&counter] { ++counter.count; });
    }

    // Declared first, so JUCE's message manager exists before the processor and the timer-based
    // listeners are built. It is also destroyed after them.
    juce::ScopedJuceInitialiser_GUI messageManager;
    TestProcessor processor;
    chowdsp::ParamHolder root;
    chowdsp::ParamHolder sub { &root, "sub" };
    chowdsp::OptionalPointer<chowdsp::FloatParameter> a = makeFloat ("a", 0.5f), b = makeFloat ("b", 0.5f), c = makeFloat ("c", 0.5f);
    // Declared last, so it is destroyed first, before the parameters it listens to.
    std::optional<chowdsp::ParameterListeners> listeners;
};

TEST (ParameterListeners, PollsEveryTwentyMillisecondsWithoutAProcessorAndRestsWithOne)
{
    // Listening to a processor's parameters, changes made elsewhere wake the poll: it only backs
    // up changes made without notification.
    Tree listening { true };
    EXPECT_TRUE (listening.listeners->isTimerRunning());
    // With a processor, changes arrive by notification, so the poll only backs them up at a slower
    // rate.
    EXPECT_EQ (listening.listeners->getTimerInterval(), 500);
    // Counts the three float parameters; the groups are not counted.
    EXPECT_EQ (listening.listeners->getNumParameters(), 3u);

    Tree polling { false };
    EXPECT_TRUE (polling.listeners->isTimerRunning());
    EXPECT_EQ (polling.listeners->getTimerInterval(), 20);
}

TEST (ParameterListeners, AChangeOffTheMessageThreadWakesTheMessageLoopToBroadcastIt)
{
    Tree tree { true };
    Counter message;
    tree.connect (message, *tree.b, chowdsp::BroadcastThread::Message);
    // No poll at all: only the wake can bring the change.
    tree.listeners->stopTimer();

    for (const auto value : { 0.3f, 0.7f })
    {
        const auto before = message.count;
        // The set runs on another thread and has finished before the check, yet no listener has
        // been called. The count rises only once the message loop is pumped.
        std::thread other { [&] { tree.b->setValueNotifyingHost (value); } };
        other.join();
        EXPECT_EQ (message.count, before);
        EXPECT_TRUE (vamba::test::run_messages_until ([&] { return message.count == before + 1; })) << value;
        EXPECT_EQ (tree.b->get(), value);
    }
}

TEST (ParameterListeners, MessageThreadSetReachesMessageListenersAtOnceAndAudioListenersAtTheNextBlock)
{
    Tree tree { true };
    Counter message, audio;
    tree.connect (message, *tree.b, chowdsp::BroadcastThread::Message);
    tree.connect (audio, *tree.b, chowdsp::BroadcastThread::Audio);

    float seenInCallback = -1.0f;
    auto reader = tree.listeners->connectParameterListener (*tree.b, chowdsp::BroadcastThread::Message, [&] { seenInCallback = tree.b->get(); });

    tree.b->setValueNotifyingHost (0.75f);
    // On the message thread, a notified set calls Message listeners synchronously inside
    // setValueNotifyingHost.
    EXPECT_EQ (message.count, 1);
    // The value is stored before the broadcast, so a listener that reads the parameter sees the
    // new value.
    EXPECT_EQ (seenInCallback, 0.75f);
    // Audio listeners wait until the next callAudioThreadBroadcasters.
    EXPECT_EQ (audio.count, 0);

    tree.listeners->callAudioThreadBroadcasters();
    EXPECT_EQ (audio.count, 1);

    // Already broadcast: the poll finds nothing new, and nothing more reaches the audio thread.
    tree.listeners->updateBroadcastersFromMessageThread();
    tree.listeners->callAudioThreadBroadcasters();
    EXPECT_EQ (message.count, 1);
    EXPECT_EQ (audio.count, 1);
}

TEST (ParameterListeners, SeveralChangesBetweenBlocksAreDeliveredInOrder)
{
    Tree tree { true };
    std::vector<char> order;
    auto onA = tree.listeners->connectParameterListener (*tree.a, chowdsp::BroadcastThread::Audio, [&] { order.push_back ('a'); });
    auto onC = tree.listeners->connectParameterListener (*tree.c, chowdsp::BroadcastThread::Audio, [&] { order.push_back ('c'); });

    tree.c->setValueNotifyingHost (0.1f);
    tree.a->setValueNotifyingHost (0.2f);
    tree.c->setValueNotifyingHost (0.3f);
    tree.listeners->callAudioThreadBroadcasters();
    // Each change is queued on its own and none are merged: c changed twice, so c's listener runs
    // twice, with a's change between them.
    EXPECT_EQ (order, (std::vector<char> { 'c', 'a', 'c' }));
}

TEST (ParameterListeners, ChangesOffTheMessageThreadWaitForThePoll)
{
    Tree tree { true };
    Counter message, audio;
    tree.connect (message, *tree.a, chowdsp::BroadcastThread::Message);
    tree.connect (audio, *tree.a, chowdsp::BroadcastThread::Audio);

    std::thread other { [&] { tree.a->setValueNotifyingHost (0.25f); } };
    other.join();
    tree.listeners->callAudioThreadBroadcasters();
    // The message loop is not run here, so the wake has not been handled. Audio listeners get
    // nothing either until the message-thread poll has seen the change.
    EXPECT_EQ (message.count, 0);
    EXPECT_EQ (audio.count, 0);

    tree.listeners->updateBroadcastersFromMessageThread();
    EXPECT_EQ (message.count, 1);
    tree.listeners->callAudioThreadBroadcasters();
    EXPECT_EQ (audio.count, 1);

    // A set without notification is the poll's business too.
    static_cast<juce::AudioProcessorParameter&> (*tree.a).setValue (0.9f);
    // setValue does not notify, so nothing is broadcast until the poll.
    EXPECT_EQ (message.count, 1);
    tree.listeners->updateBroadcastersFromMessageThread();
    tree.listeners->callAudioThreadBroadcasters();
    EXPECT_EQ (message.count, 2);
    EXPECT_EQ (audio.count, 2);
}

TEST (ParameterListeners, WithoutAProcessorOnlyThePollFindsChanges)
{
    Tree tree { false };
    Counter message;
    tree.connect (message, *tree.c, chowdsp::BroadcastThread::Message);

    tree.c->setValueNotifyingHost (0.6f);
    // Without a processor there is no notification path, so the set is found only by the poll.
    EXPECT_EQ (message.count, 0);
    tree.listeners->updateBroadcastersFromMessageThread();
    EXPECT_EQ (message.count, 1);
}

TEST (ParameterListeners, ThePollIgnoresChangesWithinFloatTolerance)
{
    struct ToleranceCase
    {
        float newValue;
        bool broadcast;
    };
    const ToleranceCase cases[] = {
        { 0.5f, false },
        { std::nextafter (0.5f, 1.0f), false }, // one step: within the larger magnitude times epsilon
        { std::nextafter (0.5f, 0.0f), false },
        { 0.5001f, true },
        { 0.4999f, true },
    };

    // Every case gets a fresh tree, so a starts from its default of 0.5.
    for (const auto& [newValue, broadcast] : cases)
    {
        Tree tree { true };
        Counter message;
        tree.connect (message, *tree.a, chowdsp::BroadcastThread::Message);

        // The bare setValue skips notification, so only the poll's comparison with the last known
        // value decides whether a broadcast happens. 0.5001 differs from 0.5 by 1e-4, far beyond
        // 0.5 times float epsilon.
        static_cast<juce::AudioProcessorParameter&> (*tree.a).setValue (newValue);
        tree.listeners->updateBroadcastersFromMessageThread();
        EXPECT_EQ (message.count, broadcast ? 1 : 0) << newValue;
    }
}

TEST (ParameterListeners, AFullQueueDropsAudioNotificationsButNotMessageOnes)
{
    Tree tree { true };
    Counter message, audio, audioB, audioC;
    tree.connect (message, *tree.a, chowdsp::BroadcastThread::Message);
    tree.connect (audio, *tree.a, chowdsp::BroadcastThread::Audio);
    tree.connect (audioB, *tree.b, chowdsp::BroadcastThread::Audio);
    tree.connect (audioC, *tree.c, chowdsp::BroadcastThread::Audio);

    // One pending change per parameter always fits.
    for (auto* p : { tree.a.get(), tree.b.get(), tree.c.get() })
        p->setValueNotifyingHost (0.1f);
    tree.listeners->callAudioThreadBroadcasters();
    EXPECT_EQ (audio.count + audioB.count + audioC.count, 3);

    audio.count = message.count = 0;
    // Two hundred alternating changes are more than the audio queue holds.
    constexpr int numChanges = 200;
    for (int i = 0; i < numChanges; ++i)
        tree.a->setValueNotifyingHost (i % 2 == 0 ? 0.3f : 0.7f);
    // Message listeners are called directly on each notified set, so none of the 200 is lost
    // there.
    EXPECT_EQ (message.count, numChanges);

    tree.listeners->callAudioThreadBroadcasters();
    // At least three changes get through, and not all 200. The rest are dropped, and the test
    // fixes no exact capacity.
    EXPECT_GE (audio.count, 3);
    EXPECT_LT (audio.count, numChanges);

    // The queue works again once drained.
    tree.a->setValueNotifyingHost (0.9f);
    // Reset after the set, because a notified set does not touch the audio count until the
    // broadcast call.
    audio.count = 0;
    tree.listeners->callAudioThreadBroadcasters();
    EXPECT_EQ (audio.count, 1);
}

TEST (ParameterListeners, AParameterOutsideTheTreeGivesAnEmptyConnection)
{
    Tree tree { true };
    auto stranger = makeFloat ("stranger", 0.5f);
    int calls = 0;
    auto connection = tree.listeners->connectParameterListener (*stranger, chowdsp::BroadcastThread::Message, [&] { ++calls; });
    // The parameter is not in the tree, so no listener is attached and the callback can never run.
    EXPECT_FALSE (connection.is_connected());

    stranger->setValueNotifyingHost (0.2f);
    tree.listeners->updateBroadcastersFromMessageThread();
    EXPECT_EQ (calls, 0);
}

TEST (ParameterListeners, LateSubscribersDoNotHearEarlierChanges)
{
    Tree tree { true };
    tree.b->setValueNotifyingHost (0.8f);

    Counter late;
    tree.connect (late, *tree.b, chowdsp::BroadcastThread::Message);
    // The notified set was broadcast and recorded before the connection existed. The poll finds no
    // difference, so nothing is replayed to the late subscriber.
    tree.listeners->updateBroadcastersFromMessageThread();
    EXPECT_EQ (late.count, 0);
}

TEST (ParameterListeners, StopsListeningWhenDestroyed)
{
    Tree tree { true };
    // Only the listeners go; the parameters, groups and processor stay alive.
    tree.listeners.reset();
    tree.a->setValueNotifyingHost (0.4f); // must not reach the destroyed broadcaster
    // The set still stores its value after the listeners are gone.
    EXPECT_EQ (tree.a->get(), 0.4f);
}

TEST (ParameterListeners, TheAudioThreadPathTakesNoHeapMemory)
{
    Tree tree { true };
    Counter audio;
    tree.connect (audio, *tree.a, chowdsp::BroadcastThread::Audio);
    tree.a->setValueNotifyingHost (0.2f);
    tree.b->setValueNotifyingHost (0.2f);

    // Starts at 1, so the check fails if the thread never stores its count.
    std::uint64_t allocations = 1;
    std::thread audioThread { [&]
                              {
                                  // The counter lives only around the audio-thread work: draining
                                  // the queue, and a notified set made off the message thread.
                                  vamba::test::AllocationCounter counter;
                                  tree.listeners->callAudioThreadBroadcasters();
                                  tree.c->setValueNotifyingHost (0.3f); // a host automating on the audio thread
                                  allocations = counter.count();
                              } };
    audioThread.join();

    EXPECT_EQ (allocations, 0u);
    // Only a has an audio listener. b's change reaches no listener, and c's change comes after the
    // drain.
    EXPECT_EQ (audio.count, 1);
}
} // namespace parameter_listeners_test

/*
 * Tests the program's threading rules by counting, per thread, the mutex locks the process takes.
 * The test thread creates the message manager in each test, so it is the message thread, and a
 * separate std::thread stands in for the audio or host thread. Work asked for on that other thread
 * is expected to queue until timerCallback drains the queue, which the test calls directly. The
 * tests also check that a queued state load raises is_loading only while it runs, and that
 * audio-thread parameter listeners can connect only while no blocks are running.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include "core/deferred_action.h"
#include "instrument/processor.h"

/** Counts the mutex locks each thread takes, the way the allocation counter counts allocations:
    this executable's own pthread_mutex_lock passes every call on to the C library's, or to
    ThreadSanitizer's interceptor of it where that runtime is linked in, so the sanitizer still
    sees every lock this one takes in its place. */
extern "C" int __interceptor_pthread_mutex_lock (pthread_mutex_t*) __attribute__ ((weak));

namespace thread_rules_test
{
using LockFunction = int (*) (pthread_mutex_t*);
// Found on first use, not by a static initialiser: other units' static initialisers lock mutexes
// before this unit's would run. Atomic, because threads may race to the first lock.
std::atomic<LockFunction> realLock { nullptr };
// Counted per thread, so each test reads only its own thread's locks and compares counts before
// and after, never absolute values.
thread_local std::uint64_t locksTaken = 0;

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    // Counted before forwarding, so a lock that fails is still counted.
    ++locksTaken;
    auto real = realLock.load (std::memory_order_relaxed);
    if (real == nullptr)
    {
        // The weak declaration is null unless ThreadSanitizer's runtime defines it; otherwise
        // RTLD_NEXT finds the next definition after this executable, which is the C library's.
        // Threads racing here find the same function, so a relaxed store is enough.
        real = __interceptor_pthread_mutex_lock != nullptr ? &__interceptor_pthread_mutex_lock
                                                           : reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        realLock.store (real, std::memory_order_relaxed);
    }
    return real (mutex);
}

// Shows std::mutex reaches the counting wrapper, so the zero count in the next test means that no
// lock was taken, not that the wrapper was bypassed.
TEST (ThreadRules, TheLockCounterSeesAMutex)
{
    std::mutex mutex;
    const auto before = locksTaken;
    mutex.lock();
    mutex.unlock();
    EXPECT_EQ (locksTaken - before, 1u);
}

TEST (ThreadRules, AskingForADeferredActionOffTheMessageThreadTakesNoLock)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    chowdsp::DeferredAction deferred;
    std::atomic<int> runs { 0 };

    std::uint64_t locks = 0;
    bool queued = false, immediate = true;
    // The lambda runs on a thread that is not the message thread, and only runsImmediately and
    // call fall between the two readings.
    std::thread audio ([&]
                       {
                           const auto before = locksTaken;
                           immediate = deferred.runsImmediately();
                           queued = deferred.call ([&runs] { ++runs; }, true);
                           locks = locksTaken - before;
                       });
    // The join makes the lambda's writes visible before they are checked.
    audio.join();

    EXPECT_EQ (locks, 0u);
    EXPECT_FALSE (immediate);
    EXPECT_TRUE (queued);
    EXPECT_EQ (runs.load(), 0) << "queued, not run on the calling thread";
    // Calling the timer directly on the message thread drains the queue as a timer tick would, so
    // runs becomes 1.
    deferred.timerCallback();
    EXPECT_EQ (runs.load(), 1);

    // On the message thread the action still runs at once.
    EXPECT_TRUE (deferred.runsImmediately());
    EXPECT_TRUE (deferred.call ([&runs] { ++runs; }));
    EXPECT_EQ (runs.load(), 2);
}

// The host thread's loads are only queued, and nothing here drains the queue, so the flag read on
// this thread must never go up.
TEST (ThreadRules, TheLoadingFlagIsAtomicAndStaysDownForALoadFromAnotherThread)
{
    static_assert (std::is_same_v<decltype (vamba::state::ExtraState::is_loading), std::atomic<bool>>,
                   "written by a host's thread, read on the message thread");

    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    std::atomic<bool> done { false };
    std::thread host ([&]
                      {
                          // The 2000 loads make the window for catching a raised flag wide.
                          for (int i = 0; i < 2000; ++i)
                              processor.setStateInformation (saved.getData(), (int) saved.getSize());
                          done = true;
                      });
    bool seenRaised = false;
    // Once the flag has been seen, the || short-circuits and polling stops, but the loop still
    // waits for the host thread.
    while (! done)
        seenRaised = seenRaised || processor.getState().nonParams.is_loading.load();
    host.join();
    EXPECT_FALSE (seenRaised) << "the load waits for the message thread; the flag must not cover the host's call";
}

TEST (ThreadRules, AQueuedLoadRaisesTheLoadingFlagWhenItRunsOnTheMessageThread)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba source, target;
    juce::AudioProcessorParameter& sourceAmount = *source.getState().params.swing.amount;
    // Moves the amount to the other side of 0.5, for example 0.3 to 0.9, so the saved state
    // differs from the target's and loading it fires the listener.
    sourceAmount.setValueNotifyingHost (sourceAmount.getValue() < 0.5f ? 0.9f : 0.1f);
    juce::MemoryBlock saved;
    source.getStateInformation (saved);

    std::optional<bool> flagSeenByListener;
    auto& targetState = target.getState();
    // The listener records is_loading at the moment it fires on the message thread, and it fires
    // only if the connection is still held.
    const auto connection = targetState.getParameterListeners().connectParameterListener (
        *targetState.params.swing.amount,
        chowdsp::BroadcastThread::Message,
        [&] { flagSeenByListener = targetState.nonParams.is_loading.load(); });

    std::thread host ([&] { target.setStateInformation (saved.getData(), (int) saved.getSize()); });
    host.join();
    EXPECT_FALSE (flagSeenByListener.has_value()) << "queued, not yet run";

    // Draining the queue here runs the load: the listener sees the flag up during it, and the flag
    // is down again once the load ends.
    targetState.deferredAction.timerCallback();
    ASSERT_TRUE (flagSeenByListener.has_value());
    EXPECT_TRUE (*flagSeenByListener) << "edit listeners must see the queued load as a load";
    EXPECT_FALSE (targetState.nonParams.is_loading.load());
}

TEST (ThreadRules, AudioThreadListenersConnectOnlyWhileNoAudioRuns)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    auto& listeners = processor.getState().getParameterListeners();
    const auto& param = *processor.getState().params.swing.amount;
    const auto connect = [&] (chowdsp::BroadcastThread thread) { return listeners.connectParameterListener (param, thread, [] {}); };

    // A prepared processor that has not yet run a block still accepts audio-thread listeners.
    processor.prepareToPlay (48000.0, 512);
    EXPECT_TRUE (connect (chowdsp::BroadcastThread::Audio).is_connected()) << "prepared, no block yet";

    juce::AudioBuffer<float> buffer { processor.getTotalNumOutputChannels(), 512 };
    juce::MidiBuffer midi;
    // After one block, isAudioRunning is true and an audio-thread connection comes back
    // unconnected, while message-thread listeners are still accepted.
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (listeners.isAudioRunning());
    EXPECT_FALSE (connect (chowdsp::BroadcastThread::Audio).is_connected()) << "blocks run";
    EXPECT_TRUE (connect (chowdsp::BroadcastThread::Message).is_connected());

    // Releasing resources ends the running state.
    processor.releaseResources();
    EXPECT_TRUE (connect (chowdsp::BroadcastThread::Audio).is_connected()) << "released";

    // A block after release sets the running state again, and the following prepareToPlay clears
    // it.
    processor.processBlock (buffer, midi);
    processor.prepareToPlay (44100.0, 256);
    EXPECT_TRUE (connect (chowdsp::BroadcastThread::Audio).is_connected()) << "prepared again";
}
} // namespace thread_rules_test

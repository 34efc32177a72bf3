#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>
#include <readerwriterqueue/readerwriterqueue.h>

#include "framework/message_thread_check.h"
#include "framework/message_thread_wake.h"
#include "framework/param_holder.h"
#include "platform/fixed_size_function.h"
#include "platform/signals.h"

namespace chowdsp
{
/** Which thread a parameter subscriber is called on. */
enum class BroadcastThread
{
    Message,
    Audio,
};

/** Tells subscribers that a parameter changed. Each parameter has a message-thread signal and an
    audio-thread signal. A change made on the message thread with notification reaches the
    message-thread subscribers before the setter returns and the audio-thread subscribers at the
    next callAudioThreadBroadcasters() (the top of the next audio block). A change made with
    notification on another thread wakes the message loop, which runs the poll at once; changes
    made without notification are found by a slow poll (`restingIntervalMilliseconds`). Without
    a processor to listen to, or without a message loop to wake, the poll runs at the given
    interval as the only way to find changes. */
class ParameterListeners : public juce::Timer,
                           private juce::AudioProcessorParameter::Listener
{
public:
    static constexpr int defaultIntervalMilliseconds = 20;
    /** The poll's period while changes made elsewhere wake it: a backstop for changes made
        without notification. */
    static constexpr int restingIntervalMilliseconds = 500;

    /** Walks the tree. With a processor, a parameter's slot is its processor index and the
        broadcaster listens to every parameter; without one, the slot is its walk position and only
        the poll finds changes. Starts the poll timer. Message thread. */
    ParameterListeners (ParamHolder& parameters,
                        juce::AudioProcessor* processor = nullptr,
                        int intervalMilliseconds = defaultIntervalMilliseconds);

    /** Stops listening to every parameter; queued notifications are dropped unheard. Message thread. */
    ~ParameterListeners() override;

    /** The poll: broadcasts every parameter whose value moved (beyond float tolerance) since the
        last broadcast. Message thread only; also run directly after state and preset loads. */
    void updateBroadcastersFromMessageThread();

    /** Delivers every queued notification to the audio-thread subscribers, oldest first.
        Audio thread only: allocation-free and lock-free. */
    void callAudioThreadBroadcasters();

    /** Subscribes a callback (no arguments; it reads the parameter itself) to one parameter's
        signal. A parameter this broadcaster does not hold gives an empty connection, and so does an
        audio-thread subscription while audio runs: the audio thread walks those signals without a
        lock, so they may only change between preparation and the first block. */
    template <typename Callback>
    rocket::scoped_connection connectParameterListener (const juce::AudioProcessorParameter& param,
                                                        BroadcastThread thread,
                                                        Callback&& callback)
    {
        const auto index = findParameter (param);
        if (index < 0)
            return {};

        if (thread == BroadcastThread::Audio && isAudioRunning())
        {
            jassertfalse; // connect audio-thread listeners before audio starts
            return {};
        }

        auto& signals = thread == BroadcastThread::Message ? messageThreadSignals : audioThreadSignals;
        return signals[(size_t) index].connect (std::forward<Callback> (callback));
    }

    size_t getNumParameters() const noexcept { return numParameters; }

    /** Whether audio blocks run: raised by the first callAudioThreadBroadcasters() and lowered by
        audioStopped(). */
    bool isAudioRunning() const noexcept { return audioRunning.load (std::memory_order_acquire); }

    /** Called by the processor's preparation and release, which the host never runs while a
        block runs. */
    void audioStopped() noexcept { audioRunning.store (false, std::memory_order_release); }

private:
    struct ParamInfo
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        float value = 0.0f;
    };

    /** Holds the broadcaster and a slot index: 16 bytes, stored inline. */
    using Notification = FixedSizeFunction<16, void()>;

    void timerCallback() override;
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    int findParameter (const juce::AudioProcessorParameter& param) const noexcept;
    void broadcast (size_t index);

    const size_t numParameters;
    std::vector<ParamInfo> paramInfoList;
    std::vector<rocket::signal<void()>> messageThreadSignals;
    std::vector<rocket::signal<void()>> audioThreadSignals;
    moodycamel::ReaderWriterQueue<Notification, 512> audioThreadQueue;

    /** Refreshed by every poll. Hosts may set parameters with notification on the audio thread,
        so the thread test must not take the message manager's lock. */
    MessageThreadCheck messageThread;
    std::atomic<bool> audioRunning { false };

    const bool listeningToParameters;

    /** A change with notification off the message thread wakes the poll; armed after every poll. */
    vamba::Message_Thread_Wake wake;
    rocket::scoped_connection onWake;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterListeners)
};
} // namespace chowdsp

#include "framework/parameter_listeners.h"

#include <algorithm>

#include "platform/float_equality.h"

namespace chowdsp
{
ParameterListeners::ParameterListeners (ParamHolder& parameters, juce::AudioProcessor* processor, int intervalMilliseconds)
    : numParameters ((size_t) parameters.count()),
      paramInfoList (numParameters),
      messageThreadSignals (numParameters),
      audioThreadSignals (numParameters),
      audioThreadQueue (numParameters), // room for one pending notification per parameter
      listeningToParameters (processor != nullptr)
{
    parameters.doForAllParameters (
        [this] (auto& param, size_t walkIndex)
        {
            auto index = walkIndex;
            if (listeningToParameters)
            {
                const auto processorIndex = param.getParameterIndex();
                // A parameter not yet handed to the processor has no index of its own.
                jassert (processorIndex >= 0 && (size_t) processorIndex < numParameters);
                if (processorIndex >= 0 && (size_t) processorIndex < numParameters)
                    index = (size_t) processorIndex;
            }

            // The parameter classes hide getValue(); the base class offers it.
            auto& base = static_cast<juce::AudioProcessorParameter&> (param);
            paramInfoList[index] = { &base, base.getValue() };

            if (listeningToParameters)
                base.addListener (this);
        });

    if (listeningToParameters && wake.can_wake())
    {
        onWake = wake.woken.connect ([this] { timerCallback(); });
        wake.arm();
        intervalMilliseconds = std::max (intervalMilliseconds, restingIntervalMilliseconds);
    }
    startTimer (intervalMilliseconds);
}

ParameterListeners::~ParameterListeners()
{
    onWake.disconnect();
    stopTimer();

    if (listeningToParameters)
        for (auto& info : paramInfoList)
            if (info.parameter != nullptr)
                info.parameter->removeListener (this);
}

void ParameterListeners::parameterValueChanged (int parameterIndex, float newValue)
{
    // Off the message thread the poll broadcasts the change; the wake runs it at once. Lock-free,
    // as a host may set parameters on its audio thread.
    if (! messageThread.is_message_thread())
    {
        wake.notify();
        return;
    }

    if (parameterIndex < 0 || (size_t) parameterIndex >= numParameters)
        return;

    paramInfoList[(size_t) parameterIndex].value = newValue;
    broadcast ((size_t) parameterIndex);
}

void ParameterListeners::timerCallback()
{
    // The timer runs on the message thread; keep the thread test current should that thread change.
    messageThread.set_current_thread();
    wake.arm();
    updateBroadcastersFromMessageThread();
}

void ParameterListeners::updateBroadcastersFromMessageThread()
{
    for (size_t index = 0; index < numParameters; ++index)
    {
        auto& info = paramInfoList[index];
        if (info.parameter == nullptr)
            continue;

        if (vamba::floats_equal (info.parameter->getValue(), info.value))
            continue;

        info.value = info.parameter->getValue();
        broadcast (index);
    }
}

void ParameterListeners::broadcast (size_t index)
{
    // try_enqueue never allocates; with the queue full the audio-thread subscribers miss this change.
    audioThreadQueue.try_enqueue (Notification { [this, index] { audioThreadSignals[index](); } });
    messageThreadSignals[index]();
}

void ParameterListeners::callAudioThreadBroadcasters()
{
    if (! audioRunning.load (std::memory_order_relaxed))
        audioRunning.store (true, std::memory_order_release);

    Notification notification;
    while (audioThreadQueue.try_dequeue (notification))
        notification();
}

int ParameterListeners::findParameter (const juce::AudioProcessorParameter& param) const noexcept
{
    for (size_t index = 0; index < numParameters; ++index)
        if (paramInfoList[index].parameter == &param)
            return (int) index;
    return -1;
}
} // namespace chowdsp

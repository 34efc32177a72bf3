#pragma once

#include <concepts>
#include <type_traits>

#include "framework/bool_parameter.h"
#include "framework/choice_parameter.h"
#include "framework/float_parameter.h"
#include "framework/parameter_listeners.h"
#include "platform/fixed_size_function.h"
#include "platform/float_equality.h"

namespace chowdsp
{
/** What an attachment needs of the plug-in state: its change broadcaster, and the processor that
    owns the parameters (gestures reach the host only through a known processor). */
template <typename State>
concept AttachablePluginState = requires (State& state) {
    { state.getParameterListeners() } -> std::convertible_to<ParameterListeners&>;
    { state.getProcessor() } -> std::convertible_to<juce::AudioProcessor*>;
};

namespace ParameterAttachmentHelpers
{
    /** How each parameter kind is read, compared and written by an attachment. */
    template <typename Param, typename = void>
    struct ParameterTraits;

    template <typename Param>
    struct ParameterTraits<Param, std::enable_if_t<std::is_base_of_v<FloatParameter, Param>>>
    {
        using ValueType = float;
        static ValueType current (const Param& p) { return p.get(); }
        static float toNormalised (const Param& p, ValueType v) { return p.convertTo0to1 (v); }
        static bool same (ValueType a, ValueType b) { return vamba::floats_equal (a, b); }
    };

    template <typename Param>
    struct ParameterTraits<Param, std::enable_if_t<std::is_base_of_v<ChoiceParameter, Param>>>
    {
        using ValueType = int;
        static ValueType current (const Param& p) { return p.getIndex(); } // nearest index, halves to even
        static float toNormalised (const Param& p, ValueType v) { return p.convertTo0to1 ((float) v); }
        static bool same (ValueType a, ValueType b) { return a == b; }
    };

    template <typename Param>
    struct ParameterTraits<Param, std::enable_if_t<std::is_base_of_v<BoolParameter, Param>>>
    {
        using ValueType = bool;
        static ValueType current (const Param& p) { return p.get(); } // stored value at least 0.5
        static float toNormalised (const Param&, ValueType v) { return v ? 1.0f : 0.0f; }
        static bool same (ValueType a, ValueType b) { return a == b; }
    };

    template <typename Param>
    using ValueType = typename ParameterTraits<Param>::ValueType;

    /** Forwards parameter changes to a control attachment's setValue. */
    template <typename Attachment>
    struct SetValueCallback
    {
        Attachment* attachment = nullptr;

        template <typename Value>
        void operator() (Value value) const
        {
            attachment->setValue (value);
        }
    };

    template <typename Param>
    using DefaultCallback = chowdsp::FixedSizeFunction<8, void (ValueType<Param>)>;
} // namespace ParameterAttachmentHelpers

/** Follows one parameter on the message thread and changes it the way a user edit must: inside the
    host's begin/end change gesture, with notification. Edits are not recorded for undo.
    Message thread only. Stays at its address: the subscription refers to it. */
template <typename Param, typename Callback = ParameterAttachmentHelpers::DefaultCallback<Param>>
class ParameterAttachment
{
    using Traits = ParameterAttachmentHelpers::ParameterTraits<Param>;

public:
    using ValueType = typename Traits::ValueType;

    /** Follows the parameter; sends no gestures. */
    ParameterAttachment (Param& parameter, ParameterListeners& listeners, Callback&& callbackToUse)
        : ParameterAttachment (parameter, listeners, nullptr, std::move (callbackToUse))
    {
    }

    /** Follows the parameter; gestures go to the parameter while `processor` is set. This is what
        building from the plug-in state amounts to. */
    ParameterAttachment (Param& parameter, ParameterListeners& listeners, juce::AudioProcessor* processor, Callback&& callbackToUse)
        : param (parameter),
          gestureProcessor (processor),
          callback (std::move (callbackToUse))
    {
        connection = listeners.connectParameterListener (param, BroadcastThread::Message, [this] { parameterChanged(); });
    }

    template <AttachablePluginState State>
    ParameterAttachment (Param& parameter, State& pluginState, Callback&& callbackToUse)
        : ParameterAttachment (parameter, pluginState.getParameterListeners(), pluginState.getProcessor(), std::move (callbackToUse))
    {
    }

    ParameterAttachment (const ParameterAttachment&) = delete;
    ParameterAttachment& operator= (const ParameterAttachment&) = delete;

    /** The parameter's current value: plain float, choice index, or on/off. */
    ValueType getValue() const { return Traits::current (param); }

    /** Begin, set, end; nothing at all when the value equals the current one. */
    void setValueAsCompleteGesture (ValueType newValue)
    {
        if (Traits::same (newValue, getValue()))
            return;

        beginGesture();
        setValueAsPartOfGesture (newValue);
        endGesture();
    }

    void beginGesture()
    {
        if (gestureProcessor != nullptr)
            param.beginChangeGesture();
    }

    void endGesture()
    {
        if (gestureProcessor != nullptr)
            param.endChangeGesture();
    }

    /** Sets the parameter and notifies its listeners (the broadcaster calls every attachment of this
        parameter, this one included, before this returns); nothing when the value is unchanged. */
    void setValueAsPartOfGesture (ValueType newValue)
    {
        if (Traits::same (newValue, getValue()))
            return;

        param.setValueNotifyingHost (Traits::toNormalised (param, newValue));
    }

    Param& param;

private:
    void parameterChanged() { callback (getValue()); }

    juce::AudioProcessor* gestureProcessor = nullptr;
    Callback callback;
    rocket::scoped_connection connection; // declared last: disconnected before the callback goes
};
} // namespace chowdsp

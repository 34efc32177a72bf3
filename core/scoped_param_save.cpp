#include "core/scoped_param_save.h"

#include "platform/float_equality.h"

namespace vamba::state
{
namespace
{
    /** Set, then tell the host and the parameter's listeners: no gesture. */
    void write (juce::AudioProcessorParameter& param, float normalised)
    {
        param.setValue (normalised);
        param.sendValueChangedMessageToListeners (normalised);
    }
} // namespace

void Scoped_Param_Save::record (chowdsp::FloatParameter* param)
{
    if (param != nullptr)
        floats.emplace_back (param, param->get());
}

void Scoped_Param_Save::record (chowdsp::ChoiceParameter* param)
{
    if (param != nullptr)
        choices.emplace_back (param, param->getIndex());
}

void Scoped_Param_Save::record (chowdsp::BoolParameter* param)
{
    if (param != nullptr)
        bools.emplace_back (param, param->get());
}

void Scoped_Param_Save::record (chowdsp::ParamHolder& group)
{
    group.doForAllParameters ([this] (auto& param, size_t) { record (&param); });
}

Scoped_Param_Save::~Scoped_Param_Save()
{
    for (auto [param, value] : floats)
        if (! vamba::floats_equal (param->get(), value))
            write (*param, param->convertTo0to1 (value));

    for (auto [param, index] : choices)
        if (param->getIndex() != index)
            write (*param, param->convertTo0to1 ((float) index));

    for (auto [param, state] : bools)
        if (param->get() != state)
            write (*param, state ? 1.0f : 0.0f);
}
} // namespace vamba::state

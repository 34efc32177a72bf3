/*
 * Each setter compares in the parameter's own units, then hands the host a normalised value; the
 * lookup scans the whole tree and keeps its first hit.
 */
#include "framework/param_access.h"

#include "platform/float_equality.h"

namespace chowdsp
{
void set_if_different (FloatParameter& param, float value)
{
    if (! vamba::floats_equal (value, param.get()))
        param.setValueNotifyingHost (param.convertTo0to1 (value));
}

void set_if_different (ChoiceParameter& param, int index)
{
    if (index != param.getIndex())
        param.setValueNotifyingHost (param.convertTo0to1 ((float) index));
}

void set_if_different (BoolParameter& param, bool state)
{
    if (state != param.get())
        param.setValueNotifyingHost (state ? 1.0f : 0.0f);
}

juce::RangedAudioParameter* find_parameter (ParamHolder& params, std::string_view id)
{
    juce::RangedAudioParameter* found = nullptr;
    params.doForAllParameters (
        [&found, id] (auto& param, size_t)
        {
            // The walk cannot stop early, so the null test keeps the first match against later
            // duplicates.
            if (found == nullptr && param.paramID.toStdString() == id)
                found = &param;
        });
    return found;
}
} // namespace chowdsp

#pragma once

#include <string_view>

#include "framework/param_holder.h"

/** The one way the program sets parameters outside a user's edit and finds them by identifier.
    Setting goes through JUCE's setValueNotifyingHost: the value, then the host and the parameter's
    listeners are told, with no change gesture (a state load, an undone temporary change or a
    randomisation is no user edit). Message thread only. */
namespace chowdsp
{
/** Sets a plain value, a choice index or a switch state, only when it differs from the present one
    (floats by the project's float equality), so listeners and the host hear real changes alone. */
void set_if_different (FloatParameter& param, float value);
void set_if_different (ChoiceParameter& param, int index);
void set_if_different (BoolParameter& param, bool state);

/** The first parameter of the tree, in walk order, whose identifier is `id`; null when none is. */
juce::RangedAudioParameter* find_parameter (ParamHolder& params, std::string_view id);
} // namespace chowdsp

#pragma once

#include <juce_core/juce_core.h>

#include "core/state.h"

namespace vamba::presets
{
/** Loads a preset file just written as any later load of it will: empty when it is the loaded
    preset now, otherwise why it is not ("the file is damaged", the system's reason, ...). Message
    thread. */
juce::String read_back_saved_preset (state::State& state, const juce::File& file);
} // namespace vamba::presets

#pragma once

#include "core/state.h"

namespace vamba::presets
{
/** Connects one listener per parameter to its message-thread change signal; the plug-in state
    holds the connections, so they end with it. A listener raises "preset_dirty_state" when its
    parameter's value differs from the value the loaded preset ("preset_state") stores for it, or
    when that value cannot be read. It never clears the flag, and does nothing while the state's
    loading flag is raised. Called once, when the processor is built. Message thread. */
void install_unsaved_changes_listeners (state::State& state);

/** Whether the parameter's value equals what the loaded preset stores for it (its default when the
    preset lacks it), compared as a listener compares. False when the stored value cannot be read. */
bool matches_loaded_preset (const state::State& state, const juce::AudioProcessorParameter& param);
} // namespace vamba::presets

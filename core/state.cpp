/*
 * Only forwards the processor and undo manager to the plugin-state base.
 */
#include "core/state.h"

namespace vamba::state
{
State::State (juce::AudioProcessor& owner, juce::UndoManager* undo)
    : chowdsp::PluginStateImpl<ParamsState, ExtraState> (owner, undo)
{
}

State::~State() = default;
} // namespace vamba::state

#pragma once

#include <array>
#include <string_view>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/extra_state.h"
#include "core/global_state.h"
#include "core/params_state.h"
#include "core/plugin_state.h"

namespace vamba::state
{
/** The plug-in state: every host parameter in one tree, the saved non-parameter values, the change
    broadcaster, the deferred loads and the version of the last loaded state. One per processor,
    built first in its constructor. Message thread, except the parameters' and flags' atomics. */
class State : public chowdsp::PluginStateImpl<ParamsState, ExtraState>
{
public:
    /** Builds the tree and values at their defaults and hands the parameters to the processor. */
    explicit State (juce::AudioProcessor& processor, juce::UndoManager* undo = nullptr);
    ~State() override;

    /** Identifiers of the tuning parameters whose sliders may show notes; the processor fills the
        first nine, the last stays empty. The texts belong to the parameters. */
    std::array<std::string_view, 10> note_display_ids {};

    /** Held for the processor, which loads it when built and saves it when destroyed; released first. */
    juce::SharedResourcePointer<Global_State> global_state;

    JUCE_DECLARE_NON_COPYABLE (State)
};
} // namespace vamba::state

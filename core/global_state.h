#pragma once

#include <juce_core/juce_core.h>

#include "framework/state_value.h"

namespace vamba::state
{
/** Settings of the installation rather than of a project, one object per process, shared through
    juce::SharedResourcePointer<Global_State>. Read from "global_settings.json" in the settings folder
    by the first processor that finds it unloaded, written by every processor's destruction.
    Message thread. */
class Global_State : public chowdsp::NonParamState
{
public:
    Global_State() = default;

    /** Whether the editor shows tooltips. */
    chowdsp::StateValue<bool> show_tooltips { "show_tooltips", true };

    /** Set once the file has been read, or rewritten after a failed read. */
    bool loaded = false;

    /** "global_settings.json" in the settings folder. Touches nothing on disk. */
    static juce::File get_save_file();

    /** Writes the registered values (indent 2, UTF-16 with byte-order mark). Never creates the
        settings folder. A failure is logged; returns whether the file was written. */
    bool save() const;

    JUCE_DECLARE_NON_COPYABLE (Global_State)
};

/** The processor constructor's load step: unless already loaded, registers "show_tooltips", reads
    the file and applies it; a missing or bad file is logged and rewritten with the current (default)
    values. Sets the loaded flag. Never throws. */
void load_global_state (Global_State& state);
} // namespace vamba::state

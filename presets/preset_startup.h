#pragma once

#include <optional>

#include <juce_core/juce_core.h>

#include "core/state.h"
#include "presets/preset_database.h"

namespace vamba::presets
{
/** The preset library's start-up, run once by the processor's constructor: rescans the preset
    root, loads the initial preset (the INIT pack's only preset) when there is one, installs the
    unsaved-changes listeners, then loads the default preset. Message thread. */
void initializePresets (PresetDatabase& database, state::State& state);

/** Said by a host that restores a stored kit right after it builds the processor (the standalone
    application with a readable stored state): the processors built meanwhile neither load nor log
    the default preset, which the stored kit replaces whole (a stored kit that fails to load resets
    everything to the defaults, not to the default preset). Message thread. */
void set_stored_state_follows (bool follows) noexcept;

/** A data folder that is there but can't be read, and why. */
struct UnreadableFolder
{
    juce::File folder;
    juce::String reason;
};

/** The first of the data folders (the preset root, the settings folder) that exists but can't be
    read (owned by another user, a disk error), logged as a warning; nothing when every one that
    exists can be read. A folder that doesn't exist yet is no such problem: it is made. */
std::optional<UnreadableFolder> unreadable_data_folder();

/** The default preset: of the "*.orvelo" files directly in the root's "Factory" folder, the first
    by full path ignoring case. Nothing when the folder is missing or holds none. */
std::optional<juce::File> default_preset_file (const juce::File& root);
} // namespace vamba::presets

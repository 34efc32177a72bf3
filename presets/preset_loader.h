#pragma once

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include "core/state.h"

namespace vamba::presets
{
/** Members of a preset document that the library reads. */
inline constexpr const char* presetStateTag = "state";
inline constexpr const char* presetVoicePitchStateTag = "voice_pitch_state";
inline constexpr const char* presetNameTag = "name";
inline constexpr const char* presetUUIDTag = "preset_id";

/** Applies a preset document to the plug-in state: every parameter takes the value stored under
    its identifier (its default when absent) except the kept ones (master level, ducking release,
    velocity handling, swing, each voice's output bus and ducking), which are never touched; then
    the version upgrade runs, the document becomes "preset_state", the pitch-snap bits are set, the
    voice-preset names are emptied and "preset_dirty_state" is cleared. The whole document is
    checked first (object, "version" text, "state" object with values of the parameters' kinds,
    "voice_pitch_state" an unsigned 32-bit number or a boolean, "name" text), so a bad document
    changes nothing. Never throws. Logs "Successfully loaded preset: ..." or "Unable to load preset: ...".
    The loading flag is raised for the call and then put back as it was. Message thread. */
bool loadPreset (state::State& state, const nlohmann::json& document);

/** Reads the file whole as JSON and applies it. Only a regular file (after links) of at most
    vamba::file_limits::preset_bytes is read. A file that cannot be read or parsed logs "Unable to
    load preset file <path>: <error>" and changes nothing. Never throws. Message thread. */
bool loadPreset (state::State& state, const juce::File& file);
} // namespace vamba::presets

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <nlohmann/json.hpp>

#include "framework/param_holder.h"
#include "framework/parameter_listeners.h"
#include "framework/state_value.h"
#include "platform/version.h"

namespace chowdsp::StateBlock
{
using json = nlohmann::json;

/** The version this program writes into "version" (as 10000). */
inline constexpr Version programVersion { 1, 0, 0 };

/** The document: "non-params", "params" and "version" (keys in byte order). */
json serialize (const ParamHolder& params, const NonParamState& nonParams);

/** Reads a document into the state. An array goes to `legacy_deserialize`; otherwise sets the
    loaded version from "version" (0.0.0 when missing or not an integer), then reads "non-params"
    and "params". Throws the JSON library's errors: a non-object document, a missing member, a
    value of the wrong type. */
void deserialize (const json& document, ParamHolder& params, NonParamState& nonParams, Version& loadedVersion);

/** The older form: [ version text, [ name, value, ... ], [ identifier, value, ... ] ]. Anything but an
    array of exactly three elements reads nothing. */
void legacy_deserialize (const json& document, ParamHolder& params, NonParamState& nonParams, Version& loadedVersion);

/** The load action, on the message thread: parse the block, read it, run the version-upgrade steps.
    Any failure logs two lines and resets every parameter and saved value to its default. Last, the
    broadcaster tells message-thread listeners of the changes at once, and the undo history is cleared.
    Never throws. */
void load (const juce::MemoryBlock& block,
           ParamHolder& params,
           NonParamState& nonParams,
           Version& loadedVersion,
           ParameterListeners* listeners,
           juce::UndoManager* undoManager);
} // namespace chowdsp::StateBlock

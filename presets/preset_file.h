#pragma once

#include <string>

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include "core/state.h"

namespace vamba::presets
{
/** A new random identifier: an RFC 4122 version-4 UUID as 32 lowercase hexadecimal digits without
    dashes, its bytes the top eight bits of successive outputs of a freshly seeded juce::Random. */
std::string new_preset_id();

/** The preset document of the state as it stands: "name", "plugin" ("vamba"), a new "preset_id",
    "state" (every parameter's value), "vendor" ("User"), "version" ("1.0.0") and the pitch-snap
    bits as "voice_pitch_state". */
nlohmann::json make_preset_document (const state::State& state, const juce::String& name);

/** The same document built from the parameters' defaults with a fixed identifier: the initial
    preset, identical on every machine. */
nlohmann::json make_initial_preset_document (const chowdsp::ParamHolder& params);

/** The file text: 4-space indent, members in byte order, UTF-8 without a byte-order mark, CR LF
    after every line but the last closing brace. Throws the JSON library's error for invalid UTF-8. */
std::string preset_file_text (const nlohmann::json& document);

/** Writes the document's text over the file in one step (temporary file, then rename). */
bool write_preset_file (const juce::File& file, const nlohmann::json& document);

/** What a save did. */
struct PresetSave
{
    /** Ok, or why nothing was saved, or (when `written`) why the saved file can't be read back. */
    juce::Result result = juce::Result::ok();
    /** The file holds the new preset, also when reading it back failed. */
    bool written = false;

    bool wasOk() const noexcept { return result.wasOk(); }
    bool failed() const noexcept { return result.failed(); }
    explicit operator bool() const noexcept { return wasOk(); }
};

/** Saves the state as a preset file in the pack folder, named after the file (its name without
    extension), then reads the file back and applies it, so the loaded preset is the file as every
    later load finds it. Logs "Saving preset to file: ...". The file must be a direct child of the
    pack folder, an existing folder, with a valid preset name (see is_valid_preset_name) and the
    preset extension. A write-protected file (see is_write_protected) is not replaced. A target
    refused or a write that did not complete logs a warning and answers the reason ("no space left
    on the device", "<name> is write-protected", ...) with nothing written; a file written but not
    read back logs a warning and answers why, `written` set. Either way nothing is applied and the
    modified flag stays. The caller rescans the database afterwards. Message thread. */
PresetSave save_preset_to_file (state::State& state, const juce::File& packFolder, const juce::File& file);

/** Writes the settings folder's "INIT.orvelo" from the parameters' defaults when it does not
    exist (creating the folder), and never touches an existing one. Answers whether it exists now. */
bool write_missing_initial_preset (const chowdsp::ParamHolder& params);
} // namespace vamba::presets

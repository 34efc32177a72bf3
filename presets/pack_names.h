#pragma once

#include <optional>

#include <juce_core/juce_core.h>

namespace vamba::presets
{
/** Whether a pack may take this name: a valid file name (see is_valid_preset_name) that is none of
    the names the program keeps for itself ("Factory", "Voice Presets", "_DEFAULT"). */
juce::Result check_pack_name (const juce::String& name);

/** The folder of the pack named so in the preset root, or nothing when the name is refused. */
std::optional<juce::File> pack_folder_for_name (const juce::String& name);

/** Whether a pack by this name is "Factory" itself (the seven bytes, case-sensitive). */
bool is_factory_pack_name (const juce::String& name);
} // namespace vamba::presets

#pragma once

#include <optional>

#include <juce_core/juce_core.h>

#include "presets/preset_database.h"

namespace vamba::presets
{
/** Whether a pack may take this name: a valid file name (see is_valid_preset_name), not blank, and
    none of the names the program keeps for itself ("Factory", "Voice Presets", "_DEFAULT"). The
    failure's message says why, for the person who typed it. */
juce::Result check_pack_name (const juce::String& name);

/** The folder a new pack of this name gets in the preset root, or nothing when the name is refused. */
std::optional<juce::File> pack_folder_for_name (const juce::String& name);

/** Whether a pack by this name is "Factory" itself (the seven bytes, case-sensitive). */
bool is_factory_pack_name (const juce::String& name);

/** Where a pack lives, copied out of its record when an operation starts: a rescan while a
    question is open leaves these texts as they were. */
struct PackPlace
{
    juce::String name;
    juce::File folder;
    juce::File image;
};

PackPlace place_of (const PresetDatabase::PackInfo& pack);

/** The pack's folder when it really is a pack folder: the preset root's child named after the
    pack (so never the INIT pack's empty place, nor anything outside the root). */
std::optional<juce::File> existing_pack_folder (const PackPlace& pack);
} // namespace vamba::presets

#pragma once

#include <optional>

#include <juce_core/juce_core.h>

#include "presets/pack_contents.h"
#include "presets/pack_names.h"
#include "presets/pack_requests.h"
#include "presets/preset_database.h"

namespace vamba::presets
{
/** Asks for a name and, on confirm, creates an empty user pack with the next stock image, rescans
    and selects the new pack. A refused name (invalid, reserved, or already a pack) is answered
    with a notice and changes nothing. */
void create_pack (const PackServices& services);

/** Asks for the new name and, on confirm, moves the pack's folder and image to it, then rescans.
    The move is checked before anything is removed; a refused name or a failed move is answered
    with a notice and changes nothing. */
void rename_pack (const PresetDatabase::PackInfo& pack, const PackServices& services);

/** Lets the person choose a PNG or JPEG image and, on confirm, makes it the pack's image, then
    rescans. A file over pack_image_max_bytes is refused with a notice. */
void choose_pack_image (const PresetDatabase::PackInfo& pack, const PackServices& services);

/** Asks and, on confirm, removes the pack's folder and image, then rescans. The question counts
    what the folder holds besides the presets the pack lists and names the first few of those
    entries. "Factory" is refused. */
void delete_pack (const PresetDatabase::PackInfo& pack, const PackServices& services);

// The work behind the questions, on the preset root and the settings folder of vamba::folders.
// Each answers success, or a failure whose message is shown to the person.

/** Creates the pack folder and gives it the next stock image. */
juce::Result create_pack_named (const juce::String& name);

/** Moves the pack folder, then its image, to the new name. The same name changes nothing. */
juce::Result rename_pack_to (const PackPlace& pack, const juce::String& newName);

/** Copies the image (its size checked again as it is read) to the pack's image in the thumbnails
    folder, with a lower-case extension, replacing the pack's previous image. */
juce::Result set_pack_image (const PackPlace& pack, const juce::File& image);

/** Removes the pack's folder with everything in it, then its image, and logs what the folder
    held (`presets`: the names of its presets, for the count). With `asked`, what the folder held
    when the person was asked: a folder that differs now in any entry below it (another folder in
    its place, a file added, removed or rewritten, a folder read whole at one count and not at the
    other) is not removed. */
juce::Result delete_pack_files (const PackPlace& pack, const PresetNames& presets = {}, const std::optional<PackContents>& asked = std::nullopt);
} // namespace vamba::presets

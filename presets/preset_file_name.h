#pragma once

#include <optional>

#include <juce_core/juce_core.h>

namespace vamba::presets
{
/** The extension every preset file carries. */
inline constexpr const char* preset_file_extension = ".orvelo";

/** The longest name accepted, in bytes of UTF-8: a file name may have 255 bytes on the file
    systems the program runs on, and ".orvelo" takes 7 of them. */
inline constexpr int max_preset_name_bytes = 255 - 7;

/** Whether a name may become a file name: not empty, not "." or "..", not starting with "." (a
    hidden file) or "~" (a home folder to a shell), without path separators or control characters,
    and at most max_preset_name_bytes long. Every name that turns into a file goes through this
    test. */
bool is_valid_preset_name (const juce::String& name);

/** The name a kit preset is saved under for the name typed: every "/" and then every "\\" becomes
    "_", so the file stays directly inside its pack's folder ("a/b\\c" is saved as "a_b_c"). */
juce::String preset_name_from_typed (const juce::String& typed);

/** Whether a name can name a preset file, and if not why, for the person who typed it: the rules
    of is_valid_preset_name, except that a name may begin with "~" (the file is always made inside
    its pack's folder, never through a shell's home folder). A "/" or "\\" refuses a name here;
    the kit's save replaces them first (preset_name_from_typed). */
juce::Result check_preset_name (const juce::String& name);

/** The file "<name>.orvelo" directly inside the pack folder, or nothing when the name is refused
    (check_preset_name) or the file would not be a child of the folder. */
std::optional<juce::File> preset_file_for_name (const juce::File& packFolder, const juce::String& name);
} // namespace vamba::presets

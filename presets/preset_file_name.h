#pragma once

#include <optional>

#include <juce_core/juce_core.h>

namespace vamba::presets
{
/** Whether a name may become a file name: not empty, not "." or "..", not starting with "." (a
    hidden file) or "~" (a home folder to a shell), and without path separators or control
    characters. Every name that turns into a file goes through this test. */
bool is_valid_preset_name (const juce::String& name);

/** The file "<name>.orvelo" directly inside the pack folder, or nothing when the name is refused
    or the file would not be a child of the folder. */
std::optional<juce::File> preset_file_for_name (const juce::File& packFolder, const juce::String& name);

/** The extension every preset file carries. */
inline constexpr const char* preset_file_extension = ".orvelo";
} // namespace vamba::presets

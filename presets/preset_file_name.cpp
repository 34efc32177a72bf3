#include "presets/preset_file_name.h"

namespace vamba::presets
{
bool is_valid_preset_name (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.startsWithChar ('.') || name.startsWithChar ('~'))
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '/' || c == '\\' || c < 0x20 || (c >= 0x7f && c < 0xa0))
            return false;
    }
    return true;
}

std::optional<juce::File> preset_file_for_name (const juce::File& packFolder, const juce::String& name)
{
    if (! is_valid_preset_name (name))
        return std::nullopt;

    const auto file = packFolder.getChildFile (name + preset_file_extension);
    if (file.getParentDirectory() != packFolder)
        return std::nullopt;
    return file;
}
} // namespace vamba::presets

#include "presets/preset_file_name.h"

#include "presets/folder_listing.h"

namespace vamba::presets
{
bool is_valid_preset_name (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.startsWithChar ('.') || name.startsWithChar ('~'))
        return false;
    if (name.getNumBytesAsUTF8() > (size_t) max_preset_name_bytes)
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

    return child_inside (packFolder, name + preset_file_extension);
}
} // namespace vamba::presets

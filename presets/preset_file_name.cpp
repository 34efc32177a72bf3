/*
 * Checks preset names and maps them to preset files. is_valid_preset_name is the strict test.
 * check_preset_name gives the typed name's first failing reason and relaxes only a leading "~".
 * preset_file_for_name refuses any name that check refuses before asking child_inside for the
 * file.
 */
#include "presets/preset_file_name.h"

#include "presets/folder_listing.h"

namespace vamba::presets
{
bool is_valid_preset_name (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.startsWithChar ('.') || name.startsWithChar ('~'))
        return false;
    // Counted in UTF-8 bytes, not characters: 124 two-byte letters make 248 bytes and pass, while
    // 125 make 250 and fail.
    if (name.getNumBytesAsUTF8() > (size_t) max_preset_name_bytes)
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Refuses C0 controls, DEL and the C1 range 0x80 to 0x9f.
        if (c == '/' || c == '\\' || c < 0x20 || (c >= 0x7f && c < 0xa0))
            return false;
    }
    return true;
}

juce::String preset_name_from_typed (const juce::String& typed)
{
    return typed.replaceCharacter ('/', '_').replaceCharacter ('\\', '_');
}

juce::Result check_preset_name (const juce::String& name)
{
    if (name.trim().isEmpty())
        return juce::Result::fail ("a preset needs a name");
    if (name.containsChar ('/') || name.containsChar ('\\'))
        return juce::Result::fail ("a name can't hold \"/\" or \"\\\"");
    if (name.startsWithChar ('.'))
        return juce::Result::fail ("a name can't begin with \".\"");
    if (name.getNumBytesAsUTF8() > (size_t) max_preset_name_bytes)
        return juce::Result::fail ("the name is too long");
    // "~" at the start is the one thing is_valid_preset_name refuses that a preset name may hold.
    if (! is_valid_preset_name (name.startsWithChar ('~') ? "x" + name.substring (1) : name))
        return juce::Result::fail ("a name can't hold control characters");
    return juce::Result::ok();
}

std::optional<juce::File> preset_file_for_name (const juce::File& packFolder, const juce::String& name)
{
    if (check_preset_name (name).failed())
        return std::nullopt;

    return child_inside (packFolder, name + preset_file_extension);
}
} // namespace vamba::presets

/*
 * Decides which names a pack may take and which folder is really a pack's. check_pack_name refuses
 * blank, invalid and reserved names; pack_folder_for_name and existing_pack_folder place a name in
 * the preset root through child_inside, and place_of copies a record's texts into juce types.
 */
#include "presets/pack_names.h"

#include "platform/folders.h"
#include "presets/folder_listing.h"
#include "presets/preset_file_name.h"

namespace vamba::presets
{
namespace
{
    // "Factory" is the program's own pack, "Voice Presets" the voice-preset folder and "_DEFAULT"
    // the default pack image's name.
    constexpr const char* reserved_names[] = { "Factory", "Voice Presets", "_DEFAULT" };

    juce::String text_of (std::string_view view)
    {
        return juce::String::fromUTF8 (view.data(), (int) view.size());
    }
} // namespace

juce::Result check_pack_name (const juce::String& name)
{
    // Blankness is tested first, so "  " is told it needs a name rather than that it can't name a
    // folder.
    if (name.trim().isEmpty())
        return juce::Result::fail ("a pack needs a name");
    if (! is_valid_preset_name (name))
        return juce::Result::fail ("\"" + name + "\" can't name a pack folder");
    for (const auto* reserved : reserved_names)
        if (name == reserved)
            return juce::Result::fail ("\"" + name + "\" is reserved");
    return juce::Result::ok();
}

std::optional<juce::File> pack_folder_for_name (const juce::String& name)
{
    if (check_pack_name (name).failed())
        return std::nullopt;
    return child_inside (folders::preset_root(), name);
}

bool is_factory_pack_name (const juce::String& name)
{
    return name == "Factory";
}

PackPlace place_of (const PresetDatabase::PackInfo& pack)
{
    PackPlace place;
    place.name = text_of (pack.name);
    if (! pack.path.empty())
        place.folder = juce::File { text_of (pack.path) };
    if (! pack.image_path.empty())
        place.image = juce::File { text_of (pack.image_path) };
    return place;
}

std::optional<juce::File> existing_pack_folder (const PackPlace& pack)
{
    if (! is_valid_preset_name (pack.name))
        return std::nullopt;
    const auto folder = child_inside (folders::preset_root(), pack.name);
    // A record whose folder is empty, or is anything but the root's child of that name, is no pack
    // folder.
    if (! folder.has_value() || *folder != pack.folder)
        return std::nullopt;
    return folder;
}
} // namespace vamba::presets

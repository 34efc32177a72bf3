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
} // namespace

juce::Result check_pack_name (const juce::String& name)
{
    if (name.trim().isEmpty() || ! is_valid_preset_name (name))
        return juce::Result::fail ("\"" + name + "\" can't name a pack");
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
} // namespace vamba::presets

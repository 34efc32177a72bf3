/*
 * Converts colour tags to and from the text stored in the metadata JSON through one shared table,
 * so both directions use the same four texts. A value the table lacks falls back to grey either
 * way.
 */
#include "presets/preset_colour_tag.h"

#include <array>
#include <string_view>
#include <utility>

namespace vamba::presets
{
namespace
{
    constexpr std::array<std::pair<PresetColourTag, std::string_view>, 4> colour_texts { {
        { PresetColourTag::grey, "grey" },
        { PresetColourTag::yellow, "yellow" },
        { PresetColourTag::orange, "orange" },
        { PresetColourTag::red, "red" },
    } };
} // namespace

void to_json (nlohmann::json& j, PresetColourTag tag)
{
    for (const auto& [value, text] : colour_texts)
    {
        if (value == tag)
        {
            j = std::string { text };
            return;
        }
    }
    // The table's first entry is grey, so a tag value outside the four is written as "grey".
    j = std::string { colour_texts.front().second };
}

void from_json (const nlohmann::json& j, PresetColourTag& tag)
{
    // Grey is set first, so a value that is not a string, or text matching no entry, leaves the
    // tag grey.
    tag = PresetColourTag::grey;
    if (! j.is_string())
        return;

    const auto& text = j.get_ref<const std::string&>();
    for (const auto& [value, name] : colour_texts)
    {
        if (name == text)
        {
            tag = value;
            return;
        }
    }
}
} // namespace vamba::presets

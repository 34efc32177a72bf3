/*
 * Parses UTF-8 text as XML and builds a drawable from it, returning null when the XML does not
 * parse; load_svg feeds it the bytes of a resource file.
 */
#include "gui/look/svg_drawable.h"

#include "gui/look/gui_resources.h"

namespace vamba::gui
{
std::unique_ptr<juce::Drawable> parse_svg (std::span<const char> utf8)
{
    const auto document = juce::XmlDocument::parse (juce::String::fromUTF8 (utf8.data(), static_cast<int> (utf8.size())));
    if (document == nullptr)
        return nullptr;
    return juce::Drawable::createFromSVG (*document);
}

std::unique_ptr<juce::Drawable> load_svg (std::string_view file_name)
{
    return parse_svg (gui_resources.open (file_name));
}
} // namespace vamba::gui

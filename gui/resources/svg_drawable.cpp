/*
 * Reads a file from the editor's resource set, parses its UTF-8 text as XML and builds a drawable
 * from that document.
 */
#include "gui/resources/svg_drawable.h"

#include "gui/resources/gui_resources.h"

namespace vamba::gui
{
std::unique_ptr<juce::Drawable> load_svg (std::string_view file_name)
{
    const auto bytes = gui_resources.open (file_name);
    const auto document = juce::XmlDocument::parse (juce::String::fromUTF8 (bytes.data(), static_cast<int> (bytes.size())));
    if (document == nullptr)
        return nullptr;
    return juce::Drawable::createFromSVG (*document);
}
} // namespace vamba::gui

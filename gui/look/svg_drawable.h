#pragma once

#include <memory>
#include <span>
#include <string_view>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui
{
/** The drawing of SVG text, or null when the text is not an SVG document (not XML at all, or XML
    of another kind). */
std::unique_ptr<juce::Drawable> parse_svg (std::span<const char> utf8);

/** The drawing of an SVG file of the editor's resource set, or null as for `parse_svg`. A name not
    in the set throws, as opening it does. */
std::unique_ptr<juce::Drawable> load_svg (std::string_view file_name);
} // namespace vamba::gui

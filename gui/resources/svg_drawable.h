#pragma once

#include <memory>
#include <string_view>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui
{
/** The drawing of an SVG file of the editor's resource set, or null when its text is not an SVG
    document (not XML at all, or XML of another kind). A name not in the set throws, as opening it does. */
std::unique_ptr<juce::Drawable> load_svg (std::string_view file_name);
} // namespace vamba::gui

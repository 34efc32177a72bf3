#include "gui/look/fonts.h"

#include "gui/look/gui_resources.h"

namespace vamba::gui
{
juce::Typeface::Ptr make_typeface (Font_Role role)
{
    const auto bytes = gui_resources.open (font_file (role));
    return juce::Typeface::createSystemTypefaceFor (bytes.data(), bytes.size());
}

juce::Font make_font (Font_Role role, float height)
{
    return juce::Font (make_typeface (role)).withHeight (height);
}
} // namespace vamba::gui

#include "gui/look/fonts.h"

#include "gui/look/fallback_typeface.h"
#include "gui/look/gui_resources.h"

namespace vamba::gui
{
juce::Typeface::Ptr make_typeface (Font_Role role)
{
    const auto bytes = gui_resources.open (font_file (role));
    const auto fallback_bytes = gui_resources.open (fallback_font_file);
    // The fallback's list is long and the same for every role: it is made once.
    static const auto fallback_characters = characters_of_font (fallback_bytes);
    return new Fallback_Typeface (juce::Typeface::createSystemTypefaceFor (bytes.data(), bytes.size()), characters_of_font (bytes),
                                  juce::Typeface::createSystemTypefaceFor (fallback_bytes.data(), fallback_bytes.size()),
                                  fallback_characters);
}

juce::Font make_font (Font_Role role, float height)
{
    return juce::Font (make_typeface (role)).withHeight (height);
}
} // namespace vamba::gui

#pragma once

#include <juce_graphics/juce_graphics.h>

#include "gui/look/font_roles.h"

namespace vamba::gui
{
/** A new typeface made from the embedded font file of `role`, drawing the characters that file
    lacks from the embedded fallback font (`fallback_font_file`). Message thread. */
juce::Typeface::Ptr make_typeface (Font_Role role);

/** A font of the role's typeface at `height`. */
juce::Font make_font (Font_Role role, float height);
} // namespace vamba::gui

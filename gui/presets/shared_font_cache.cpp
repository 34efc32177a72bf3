/*
 * Makes the browser's two fonts once, at height 14, in a function-local static that getInstance
 * returns on every call.
 */
#include "gui/presets/shared_font_cache.h"

#include "gui/look/fonts.h"

using vamba::gui::Font_Role;

SharedFontCache& SharedFontCache::getInstance()
{
    static SharedFontCache instance;
    return instance;
}

SharedFontCache::SharedFontCache()
    : regular (vamba::gui::make_font (Font_Role::Browser_Regular, 14.0f)),
      medium (vamba::gui::make_font (Font_Role::Browser_Medium, 14.0f))
{
}

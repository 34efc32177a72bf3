/*
 * Shortens a path inside a label so it fits a width: the text before the first "/" stays, and
 * whole leading folders after it give way to ".../" one at a time.
 */
#include "gui/presets/path_shortening.h"

namespace vamba::gui::presets
{
juce::String shortenPathToFit (const juce::String& text, const juce::Font& font, float width)
{
    const auto fits = [&font, width] (const juce::String& candidate) { return font.getStringWidthFloat (candidate) <= width; };
    if (fits (text))
        return text;

    const auto pathStart = text.indexOfChar ('/');
    // Text with no "/" is returned as it is, even when too wide.
    if (pathStart < 0)
        return text;

    const auto head = text.substring (0, pathStart);
    auto rest = text.substring (pathStart + 1);
    juce::String shortened = text;
    // "Pack/a/b/c" becomes "Pack/.../b/c", then "Pack/.../c". If even that is too wide, the last
    // try is returned anyway.
    for (auto separator = rest.indexOfChar ('/'); separator >= 0; separator = rest.indexOfChar ('/'))
    {
        rest = rest.substring (separator + 1);
        shortened = head + ".../" + rest;
        if (fits (shortened))
            break;
    }
    return shortened;
}
} // namespace vamba::gui::presets

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::test
{
/** The component painted with its children into a transparent image of its own size. */
inline juce::Image paint_to_image (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (component.getWidth(), 1), juce::jmax (component.getHeight(), 1), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

/** The most opaque pixel of an image: the solid middle of a stroke, away from its soft edges. */
inline juce::Colour strongest_pixel (const juce::Image& image)
{
    juce::Colour strongest { 0x00000000u };
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() > strongest.getAlpha())
                strongest = pixel;
    return strongest;
}
/** The first component of type Wanted in the tree below `parent`, depth first, with the component
    ID `id` when one is given; null when there is none. */
template <typename Wanted>
Wanted* find_in (juce::Component& parent, const juce::String& id = {})
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Wanted*> (child); found != nullptr && (id.isEmpty() || child->getComponentID() == id))
            return found;
        if (auto* found = find_in<Wanted> (*child, id))
            return found;
    }
    return nullptr;
}

/** The outline `text` draws in `font`, its baseline at y 0, as a path's text: two drawings of the
    same glyphs give the same text. */
inline juce::String outline_of (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    return outline.toString();
}
} // namespace vamba::test

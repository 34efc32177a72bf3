#pragma once

#include <span>
#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace vamba::gui
{
/** The characters a font file maps to glyphs, in ascending order; empty when the bytes are no font. */
std::vector<juce::juce_wchar> characters_of_font (std::span<const char> font_file);

/** A typeface that draws each character from its primary font when that font has a glyph for it,
    and from the fallback font when only the fallback has one. JUCE's typefaces made from font data
    on Linux answer a character they lack with their missing-glyph box and never reach the
    framework's fallback font, so a name typed with a symbol the primary lacks ("✓") would show
    boxes. Runs of characters of one font keep that font's spacing and kerning; metrics (ascent,
    descent, name, style) are the primary's. Glyph numbers of the fallback carry `fallback_glyph`. */
class Fallback_Typeface : public juce::Typeface
{
public:
    /** Each font with the characters it covers, as `characters_of_font` lists them. */
    Fallback_Typeface (juce::Typeface::Ptr primary, std::vector<juce::juce_wchar> primary_characters,
                       juce::Typeface::Ptr fallback, std::vector<juce::juce_wchar> fallback_characters);
    ~Fallback_Typeface() override;

    /** Marks the glyph numbers of the fallback font: above every Unicode code point. */
    static constexpr int fallback_glyph = 0x40000000;

    /** Whether `character` is drawn from the fallback font. */
    bool draws_from_fallback (juce::juce_wchar character) const;

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight) override;
    bool isHinted() const override;

private:
    /** Calls `run` with each stretch of `text` that one font draws and whether that is the fallback. */
    template <typename Run>
    void for_each_run (const juce::String& text, Run&& run) const;

    juce::Typeface::Ptr primary;
    std::vector<juce::juce_wchar> primary_characters;
    juce::Typeface::Ptr fallback;
    std::vector<juce::juce_wchar> fallback_characters;
};
} // namespace vamba::gui

/*
 * Lists the code points a font file covers, and builds a typeface that splits text into runs, each
 * drawn by whichever of its two fonts covers them. Widths, glyph positions, outlines and edge
 * tables all go through for_each_run or the fallback_glyph bit. That way a glyph number handed out
 * by getGlyphPositions finds its way back to the font that made it. The coverage lists must be
 * sorted, as characters_of_font leaves them, because every lookup is a binary search.
 */
#include "gui/look/fallback_typeface.h"

#include <algorithm>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace vamba::gui
{
std::vector<juce::juce_wchar> characters_of_font (std::span<const char> font_file)
{
    std::vector<juce::juce_wchar> characters;
    FT_Library library = nullptr;
    // A FreeType start failure gives an empty list, just as bytes that are no font do.
    if (FT_Init_FreeType (&library) != 0)
        return characters;

    FT_Face face = nullptr;
    if (FT_New_Memory_Face (library, reinterpret_cast<const FT_Byte*> (font_file.data()), static_cast<FT_Long> (font_file.size()), 0, &face) == 0)
    {
        FT_UInt glyph = 0;
        // FreeType reports glyph index 0 once the charmap is exhausted, which ends the walk; a
        // face with no charmap yields nothing.
        for (auto character = FT_Get_First_Char (face, &glyph); glyph != 0; character = FT_Get_Next_Char (face, character, &glyph))
            characters.push_back (static_cast<juce::juce_wchar> (character));
        FT_Done_Face (face);
    }
    FT_Done_FreeType (library);

    // Sorted because draws_from_fallback looks characters up by binary search.
    std::sort (characters.begin(), characters.end());
    return characters;
}

Fallback_Typeface::Fallback_Typeface (juce::Typeface::Ptr primary_, std::vector<juce::juce_wchar> primary_characters_,
                                      juce::Typeface::Ptr fallback_, std::vector<juce::juce_wchar> fallback_characters_)
    : juce::Typeface (primary_->getName(), primary_->getStyle()),
      primary (std::move (primary_)),
      primary_characters (std::move (primary_characters_)),
      fallback (std::move (fallback_)),
      fallback_characters (std::move (fallback_characters_))
{
}

Fallback_Typeface::~Fallback_Typeface() = default;

bool Fallback_Typeface::draws_from_fallback (juce::juce_wchar character) const
{
    // A character neither font has stays with the primary, which draws its missing-glyph box.
    return fallback != nullptr && ! std::binary_search (primary_characters.begin(), primary_characters.end(), character)
        && std::binary_search (fallback_characters.begin(), fallback_characters.end(), character);
}

template <typename Run>
void Fallback_Typeface::for_each_run (const juce::String& text, Run&& run) const
{
    auto start = text.getCharPointer();
    // Most texts need no fallback at all: they go to the primary whole.
    bool any_fallback = false;
    // The scan stops at the first character that needs the fallback.
    for (auto t = start; ! t.isEmpty() && ! any_fallback;)
        any_fallback = draws_from_fallback (t.getAndAdvance());
    if (! any_fallback)
    {
        run (text, false);
        return;
    }

    while (! start.isEmpty())
    {
        const bool from_fallback = draws_from_fallback (*start);
        auto end = start;
        // Groups neighbouring characters of one font: "ab✓✓c" gives runs "ab", "✓✓" and "c" when
        // only the fallback has ✓.
        while (! end.isEmpty() && draws_from_fallback (*end) == from_fallback)
            ++end;
        run (juce::String (start, end), from_fallback);
        start = end;
    }
}

float Fallback_Typeface::getAscent() const { return primary->getAscent(); }
float Fallback_Typeface::getDescent() const { return primary->getDescent(); }
float Fallback_Typeface::getHeightToPointsFactor() const { return primary->getHeightToPointsFactor(); }
bool Fallback_Typeface::isHinted() const { return primary->isHinted(); }

float Fallback_Typeface::getStringWidth (const juce::String& text)
{
    float width = 0.0f;
    for_each_run (text, [this, &width] (const juce::String& run, bool from_fallback) {
        width += (from_fallback ? fallback : primary)->getStringWidth (run);
    });
    return width;
}

void Fallback_Typeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    // xOffsets starts with 0 and gains one entry per glyph, each run's offsets shifted by the
    // width of the runs before it.
    xOffsets.add (0.0f);
    float x = 0.0f;
    for_each_run (text, [&, this] (const juce::String& run, bool from_fallback) {
        juce::Array<int> run_glyphs;
        juce::Array<float> run_offsets;
        (from_fallback ? fallback : primary)->getGlyphPositions (run, run_glyphs, run_offsets);
        for (int i = 0; i < run_glyphs.size(); ++i)
        {
            glyphs.add (from_fallback ? (run_glyphs.getUnchecked (i) | fallback_glyph) : run_glyphs.getUnchecked (i));
            // Index i + 1 skips the run's leading zero, so each added offset is where glyph i ends
            // and the next begins.
            xOffsets.add (x + run_offsets[i + 1]);
        }
        // The run's last offset is its total advance; an empty result adds nothing.
        x += run_offsets.isEmpty() ? 0.0f : run_offsets.getLast();
    });
}

bool Fallback_Typeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    // The marker bit is cleared before asking the fallback, restoring the glyph number it
    // returned.
    if ((glyphNumber & fallback_glyph) != 0)
        return fallback->getOutlineForGlyph (glyphNumber & ~fallback_glyph, path);
    return primary->getOutlineForGlyph (glyphNumber, path);
}

juce::EdgeTable* Fallback_Typeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform, float fontHeight)
{
    if ((glyphNumber & fallback_glyph) != 0)
        return fallback->getEdgeTableForGlyph (glyphNumber & ~fallback_glyph, transform, fontHeight);
    return primary->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
}
} // namespace vamba::gui

/*
 * Checks the editor's font roles. It verifies that each role's file is in the editor's resource
 * set, and that make_typeface and make_font give a typeface of the expected family that actually
 * draws text. It also checks that symbols a role's file lacks are drawn from the fallback file.
 * plain_typeface loads a resource file directly as a typeface, and covers asks whether a file maps
 * a character by binary search over the list characters_of_font returns. The later tests compare
 * outlines and widths from role fonts against these plain typefaces, which proves a role font
 * draws its own glyphs unchanged and borrows only the missing ones.
 */
#include "gui/look/fallback_typeface.h"
#include "gui/look/fonts.h"
#include "gui/look/gui_resources.h"
#include "testing/gui_probe.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace fonts_test
{
using vamba::gui::Font_Role;
using vamba::test::outline_of;

// Pairs a role with the family name its typeface must report.
struct RoleCase
{
    Font_Role role;
    const char* family;
};

// The families of the freely licensed files the role table names.
constexpr RoleCase roles[] = {
    { Font_Role::Editor_Text, "Inter" },
    { Font_Role::Preset_Name, "Manrope" },
    { Font_Role::Browser_Regular, "Manrope" },
    { Font_Role::Browser_Medium, "Manrope" },
};

TEST (Fonts, EveryRoleFileIsInTheEditorsSet)
{
    // Every row of the role table is checked, not only the roles listed in roles below.
    for (const auto& row : vamba::gui::font_role_files)
        EXPECT_TRUE (vamba::gui::gui_resources.contains (row.file)) << row.file;
}

TEST (Fonts, EveryRoleMakesATypefaceThatDrawsText)
{
    for (auto [role, family] : roles)
    {
        const auto typeface = vamba::gui::make_typeface (role);
        ASSERT_NE (typeface, nullptr) << family;
        EXPECT_EQ (typeface->getName(), juce::String (family));

        const auto font = vamba::gui::make_font (role, 20.0f);
        EXPECT_FLOAT_EQ (font.getHeight(), 20.0f);
        // A positive width and a non-empty outline together show that real glyphs are drawn, not
        // empty or zero-advance ones.
        EXPECT_GT (font.getStringWidthFloat ("kick a"), 0.0f) << family;
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "snare", 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        EXPECT_FALSE (outline.isEmpty()) << family;
    }
}

    juce::Typeface::Ptr plain_typeface (std::string_view file)
    {
        const auto bytes = vamba::gui::gui_resources.open (file);
        return juce::Typeface::createSystemTypefaceFor (bytes.data(), bytes.size());
    }

    bool covers (std::string_view file, juce::juce_wchar character)
    {
        const auto characters = vamba::gui::characters_of_font (vamba::gui::gui_resources.open (file));
        // binary_search needs the characters in ascending order; an unsorted list from
        // characters_of_font would make covers miss characters the file has.
        return std::binary_search (characters.begin(), characters.end(), character);
    }

    constexpr juce::juce_wchar check_mark = 0x2713;
    // Unassigned in Unicode: no font has it, so it shows a font's missing-glyph box.
    constexpr juce::juce_wchar unassigned = 0x0378;

TEST (Fonts, TheFallbackFileIsInTheEditorsSetAndHoldsTheCommonSymbols)
{
    ASSERT_TRUE (vamba::gui::gui_resources.contains (vamba::gui::fallback_font_file));
    // Each listed code point must be in the fallback file and the unassigned one must not, so the
    // test below can rely on unassigned reaching a missing-glyph box.
    for (const juce::juce_wchar symbol : { check_mark, (juce::juce_wchar) 0x2717, (juce::juce_wchar) 0x2605, (juce::juce_wchar) 0x266B, (juce::juce_wchar) 0x2192 })
        EXPECT_TRUE (covers (vamba::gui::fallback_font_file, symbol)) << std::hex << (int) symbol;
    EXPECT_FALSE (covers (vamba::gui::fallback_font_file, unassigned));
}

TEST (Fonts, ASymbolARoleLacksIsDrawnFromTheFallbackNotAsTheMissingGlyphBox)
{
    const auto mark = juce::String::charToString (check_mark);
    const auto from_fallback = outline_of (juce::Font (plain_typeface (vamba::gui::fallback_font_file)).withHeight (20.0f), mark);
    for (auto [role, family] : roles)
    {
        const auto file = vamba::gui::font_file (role);
        // The role's own file must also lack unassigned, so the box drawn for it below is the role
        // font's own missing-glyph shape.
        ASSERT_FALSE (covers (file, unassigned)) << family;
        const auto font = vamba::gui::make_font (role, 20.0f);
        const auto drawn = outline_of (font, mark);
        const auto box = outline_of (font, juce::String::charToString (unassigned));

        EXPECT_FALSE (drawn.isEmpty()) << family;
        EXPECT_FALSE (box.isEmpty()) << family << ": the role's font draws a box for what nobody has";
        // If the check-mark outline equalled the box, the role font would have given up on the
        // mark instead of borrowing it.
        EXPECT_NE (drawn, box) << family;
        // The source of the mark depends on whether the role's file has it: the file's own glyph
        // if it does, otherwise the fallback's.
        if (covers (file, check_mark))
            EXPECT_EQ (drawn, outline_of (juce::Font (plain_typeface (file)).withHeight (20.0f), mark)) << family << " draws its own";
        else
            EXPECT_EQ (drawn, from_fallback) << family;
    }
}

TEST (Fonts, TextTheRoleHasIsDrawnAndSpacedAsItsOwnFontDrawsIt)
{
    const auto mark = juce::String::charToString (check_mark);
    for (auto [role, family] : roles)
    {
        const auto font = vamba::gui::make_font (role, 20.0f);
        const auto own = juce::Font (plain_typeface (vamba::gui::font_file (role))).withHeight (20.0f);
        // Outline, width and ascent must all match the plain typeface of the same file, so the
        // fallback step changes nothing for text the role covers.
        EXPECT_EQ (outline_of (font, "Deep Warehouse Kit"), outline_of (own, "Deep Warehouse Kit")) << family;
        EXPECT_FLOAT_EQ (font.getStringWidthFloat ("Deep Warehouse Kit"), own.getStringWidthFloat ("Deep Warehouse Kit")) << family;
        EXPECT_FLOAT_EQ (font.getAscent(), own.getAscent()) << family;

        // Around a symbol from elsewhere, each side keeps its own widths.
        const auto fallback = juce::Font (plain_typeface (vamba::gui::fallback_font_file)).withHeight (20.0f);
        // The mark's width comes from whichever font supplies its glyph; if the role lacks the
        // mark, the expected width of the mixed string is the own width of "Kit ", plus the
        // fallback's mark width, plus the own width of " 2".
        const auto mark_width = covers (vamba::gui::font_file (role), check_mark) ? own.getStringWidthFloat (mark) : fallback.getStringWidthFloat (mark);
        // The small tolerance absorbs rounding from summing three separately measured widths.
        EXPECT_NEAR (font.getStringWidthFloat ("Kit " + mark + " 2"),
                     own.getStringWidthFloat ("Kit ") + mark_width + own.getStringWidthFloat (" 2"), 1.0e-3f) << family;
    }
}
} // namespace fonts_test

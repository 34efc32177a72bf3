#include "gui/look/fonts.h"
#include "gui/look/gui_resources.h"

#include <gtest/gtest.h>

namespace fonts_test
{
using vamba::gui::Font_Role;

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
        EXPECT_GT (font.getStringWidthFloat ("kick a"), 0.0f) << family;
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, "snare", 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        EXPECT_FALSE (outline.isEmpty()) << family;
    }
}
} // namespace fonts_test

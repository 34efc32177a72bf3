/*
 * Checks that SharedFontCache::getInstance returns one object whose regular and medium fonts are
 * 14 units high, with the typeface that make_font gives for the two browser roles. Also checks
 * that a copy with another height leaves the cached font unchanged.
 */
#include "gui/look/fonts.h"
#include "gui/presets/shared_font_cache.h"

#include <gtest/gtest.h>

namespace shared_font_cache_test
{
// Keeps JUCE's GUI subsystem initialised for each test, so that fonts and typefaces can be made.
struct BrowserFonts : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI messageManager;
};

TEST_F (BrowserFonts, OneCacheHoldsTheBrowsersTwoFontsAtHeightFourteen)
{
    auto& cache = SharedFontCache::getInstance();
    EXPECT_EQ (&cache, &SharedFontCache::getInstance());

    struct FontCase
    {
        const juce::Font& font;
        vamba::gui::Font_Role role;
    };
    const FontCase fonts[] = { { cache.regular, vamba::gui::Font_Role::Browser_Regular }, { cache.medium, vamba::gui::Font_Role::Browser_Medium } };
    for (const auto& [font, role] : fonts)
    {
        EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
        const auto expected = vamba::gui::make_font (role, 14.0f);
        // Typeface name and style are compared, not the fonts themselves, because the expected
        // font is made separately.
        EXPECT_EQ (font.getTypefacePtr()->getName(), expected.getTypefacePtr()->getName());
        EXPECT_EQ (font.getTypefacePtr()->getStyle(), expected.getTypefacePtr()->getStyle());
    }
}

TEST_F (BrowserFonts, ACopyWithItsOwnHeightLeavesTheCacheAlone)
{
    // withHeight acts on a copy, so the cached regular font must still read 14.
    auto copy = juce::Font (SharedFontCache::getInstance().regular).withHeight (30.0f);
    EXPECT_FLOAT_EQ (copy.getHeight(), 30.0f);
    EXPECT_FLOAT_EQ (SharedFontCache::getInstance().regular.getHeight(), 14.0f);
}
} // namespace shared_font_cache_test

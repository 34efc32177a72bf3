/*
 * Checks the two pure helpers that fit the application's window to a screen. content_size_to_fit
 * shrinks an editor size under a constrainer so that, with the window's border added, it fits a
 * screen area. position_in places a window of a given size wholly on a screen, centred or from a
 * stored point. Each table row is one case, and its text is printed when that case fails.
 */
#include <gtest/gtest.h>

#include "app/window_fit.h"

namespace window_fit_test
{
/** The editor's limits: a fixed aspect ratio of 1822 / 1098 between 364 x 219 and 1822 x 1098. */
struct EditorLimits : juce::ComponentBoundsConstrainer
{
    EditorLimits()
    {
        setSizeLimits (364, 219, 1822, 1098);
        setFixedAspectRatio (1822.0 / 1098.0);
    }
};

/** The window's own frame (4 pixels) and title bar (26) around the editor. */
const juce::BorderSize<int> window_border { 30, 4, 4, 4 };

// One sizing case: the editor's current size, the screen area it must fit within, and the editor
// size expected back.
struct FitCase
{
    const char* what;
    juce::Rectangle<int> editor, screen, expected;
};

// The largest editor keeping its proportions (height = width x 1098 / 1822, to the nearest pixel)
// whose window fits: 1139 x 686 leaves a 1147 x 720 window, 1140 would be 687 high.
const FitCase fitCases[] = {
    { "default size on 1280 x 720", { 1153, 695 }, { 0, 0, 1280, 720 }, { 1139, 686 } },
    { "default size on 1024 x 600", { 1153, 695 }, { 0, 0, 1024, 600 }, { 940, 566 } },
    { "largest size on 1280 x 720", { 1822, 1098 }, { 0, 0, 1280, 720 }, { 1139, 686 } },
    { "largest size on 1024 x 600", { 1822, 1098 }, { 0, 0, 1024, 600 }, { 940, 566 } },
    { "wide and low screen: the height decides", { 1153, 695 }, { 0, 0, 2560, 600 }, { 940, 566 } },
    { "narrow and high screen: the width decides", { 1153, 695 }, { 0, 0, 800, 1200 }, { 792, 477 } },
    { "a size that fits stays", { 1153, 695 }, { 0, 0, 1920, 1080 }, { 1153, 695 } },
    { "a size below the limits that fits stays", { 300, 181 }, { 0, 0, 1280, 720 }, { 300, 181 } },
    { "a screen below the minimum gets the minimum", { 1153, 695 }, { 0, 0, 320, 200 }, { 364, 219 } },
};

TEST (WindowFit, TheEditorShrinksUntilItsWindowFitsTheScreen)
{
    for (const auto& c : fitCases)
    {
        // A fresh constrainer for each case, so no case starts from limits another case has
        // touched.
        EditorLimits limits;
        EXPECT_EQ (vamba::content_size_to_fit (c.editor, window_border, limits, c.screen), c.expected) << c.what;
    }
}

// The border is empty here, so the editor itself must fit the 900 x 1000 screen: only the width
// shrinks to 900, and the height of 800 already fits and stays.
TEST (WindowFit, WithoutAnAspectRatioEachSideShrinksAlone)
{
    juce::ComponentBoundsConstrainer limits;
    limits.setSizeLimits (100, 100, 4000, 4000);
    EXPECT_EQ (vamba::content_size_to_fit ({ 1000, 800 }, {}, limits, { 0, 0, 900, 1000 }), juce::Rectangle<int> (900, 800));
}

// One placing case: the screen area, the optional stored top-left corner, the window's size, and
// the top-left corner expected.
struct PlaceCase
{
    const char* what;
    juce::Rectangle<int> screen;
    std::optional<juce::Point<int>> wanted;
    juce::Rectangle<int> window;
    juce::Point<int> expected;
};

// Centring halves each side in whole pixels: 1280 / 2 - 1147 / 2 = 640 - 573 = 67. A stored point
// is pulled back until the window's right and bottom edges are on the screen: 1280 - 1147 = 133. A
// window larger than the screen is put at the screen's top-left, so its title bar stays reachable.
const PlaceCase placeCases[] = {
    { "centred, halves in whole pixels", { 0, 0, 1280, 720 }, std::nullopt, { 1147, 720 }, { 67, 0 } },
    { "centred on a screen right of another", { 1920, 0, 1024, 600 }, std::nullopt, { 948, 600 }, { 1958, 0 } },
    { "a window wider and higher than the screen: title bar on it", { 0, 0, 1024, 600 }, std::nullopt, { 1200, 800 }, { 0, 0 } },
    { "stored in the middle stays", { 0, 0, 1280, 720 }, juce::Point<int> { 50, 0 }, { 1147, 720 }, { 50, 0 } },
    { "stored past the bottom right", { 0, 0, 1280, 720 }, juce::Point<int> { 2520, 1560 }, { 1147, 720 }, { 133, 0 } },
    { "stored above and left", { 0, 0, 1280, 720 }, juce::Point<int> { -500, -300 }, { 1147, 720 }, { 0, 0 } },
    { "stored, larger than the screen", { 0, 0, 1024, 600 }, juce::Point<int> { 500, 300 }, { 1200, 800 }, { 0, 0 } },
};

TEST (WindowFit, TheWindowIsPlacedWhollyOnTheScreen)
{
    for (const auto& c : placeCases)
        EXPECT_EQ (vamba::position_in (c.screen, c.wanted, c.window), c.expected) << c.what;
}
} // namespace window_fit_test

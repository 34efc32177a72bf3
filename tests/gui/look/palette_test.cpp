/*
 * Checks the GUI palette constants against fixed ARGB values: each drum voice's colour, read both
 * from the voice_colours table and through voice_colour(), the fallback for voice numbers past the
 * table, and the panel, popup and preset-browser colours. Tables of expected values drive each
 * test, and every expectation streams a label so that a failure names its row.
 */
#include "gui/look/palette.h"

#include "dsp/params/voice.h"

#include <gtest/gtest.h>

namespace palette_test
{
using vamba::Voice;

struct VoiceColour
{
    Voice voice;
    uint32_t argb;
};

constexpr VoiceColour voice_colours[] = {
    { Voice::Kick_A, 0xFFFFC180 },
    { Voice::Kick_B, 0xFFFFAB51 },
    { Voice::Snare_A, 0xFFFFE080 },
    { Voice::Snare_B, 0xFFFFD452 },
    { Voice::High_Hat_Closed_A, 0xFFA3E865 },
    { Voice::High_Hat_Closed_B, 0xFF80FFC2 },
    { Voice::High_Hat_Open, 0xFF52FFAB },
    { Voice::Tom_Low, 0xFF80FFE0 },
    { Voice::Tom_High, 0xFF52FFD4 },
    { Voice::Clap, 0xFF78F2FF },
    { Voice::Rimshot, 0xFFA9C7FF },
    { Voice::Conga_Low, 0xFF8AB3FF },
    { Voice::Conga_High, 0xFFC0BBFF },
    { Voice::Ride, 0xFFA59EFF },
    { Voice::Tonal, 0xFFCDA5FF },
    { Voice::Cowbell, 0xFFF3A5FF },
    { Voice::Block, 0xFFFFA5E7 },
    { Voice::Crash, 0xFFFFA5A5 },
};

TEST (Palette, EachVoiceHasItsColour)
{
    // An assert rather than an expect, so a table of another length stops the test before the loop
    // indexes past its end.
    ASSERT_EQ (vamba::gui::constants::voice_colours.size(), std::size (voice_colours));
    for (auto [voice, argb] : voice_colours)
    {
        // The voice's enum value is the position looked up in the palette table, so the rows here
        // need not be in enum order.
        const auto index = static_cast<size_t> (voice);
        EXPECT_EQ (vamba::gui::constants::voice_colours[index].getARGB(), argb) << index;
        EXPECT_EQ (vamba::gui::constants::voice_colour (index).getARGB(), argb) << index;
    }
}

TEST (Palette, AVoiceNumberPastTheLastTakesTheFirstVoicesColour)
{
    // With 18 voices the valid numbers are 0 to 17; 18, 19 and 1000 must all fall back to Kick_A's
    // colour.
    for (size_t index : { size_t { 18 }, size_t { 19 }, size_t { 1000 } })
        EXPECT_EQ (vamba::gui::constants::voice_colour (index).getARGB(), 0xFFFFC180u) << index;
}

struct NamedColour
{
    // Held by reference, so each row reads the palette's own constant rather than a copy made when
    // the row is built.
    const juce::Colour& colour;
    uint32_t argb;
    const char* name;
};

TEST (Palette, ThePanelTextAndThePopupFill)
{
    namespace c = vamba::gui::colours;
    const NamedColour shared[] = {
        { c::panelTextColour, 0xFFE5E5E5, "panel text" },
        { c::popupFillColour, 0xF71F1F1F, "popup fill" },
    };
    for (const auto& row : shared)
        EXPECT_EQ (row.colour.getARGB(), row.argb) << row.name;
}

TEST (Palette, TheBrowserColours)
{
    namespace c = vamba::gui::colours;
    const NamedColour browser[] = {
        { c::lightButtonColour, 0xFFF0F0F0, "light button" },
        { c::presetsGreyColour, 0xFF777777, "grey" },
        { c::presetsPacksTextColour, 0xFFB8B8B8, "packs text" },
        { c::presetsShopPacksColour, 0xFF65FF82, "shop packs" },
        { c::presetsOutlineGreyColour, 0xFF5A5A5A, "outline grey" },
        { c::presetsConfirmCancelGreen, 0xFF65FF82, "confirm and cancel" },
        { c::presetTagGreyColour, 0xFF404040, "grey tag" },
        { c::presetTagYellowColour, 0xFFDFE648, "yellow tag" },
        { c::presetTagOrangeColour, 0xFFF2822E, "orange tag" },
        { c::presetTagRedColour, 0xFFEB3535, "red tag" },
    };
    for (const auto& row : browser)
        EXPECT_EQ (row.colour.getARGB(), row.argb) << row.name;
}
} // namespace palette_test

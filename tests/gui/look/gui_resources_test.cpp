/*
 * Checks the two embedded resource sets: gui_resources, which the editor opens by exact name, and
 * presets_gui_resources, which the preset browser uses. The tables list every file each side
 * opens, the size at which each skin is drawn, and the icons whose colours painting replaces. The
 * tests check that each file is present with non-empty bytes, and that a missing name throws
 * std::system_error with no_such_file_or_directory. They also check that repeated opens return the
 * same bytes in place, that skins decode at twice their drawn size, and that icons parse as
 * drawables containing the colour to be replaced.
 */
#include "gui/look/gui_resources.h"
#include "gui/look/svg_drawable.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string_view>
#include <system_error>

namespace gui_resources_test
{
using vamba::gui::gui_resources;
using vamba::gui::presets_gui_resources;

// Every file the editor opens by name from its own set: skins, logos, icons and fonts.
constexpr std::string_view editor_files[] = {
    "Vamba_BG_D.png", "Vamba_Mix_BG.png", "Vamba_Fader_D.png", "Vamba_Calibration_Ring_Base_D.png",
    "Vamba_Buttons_Human_D.png", "Vamba_Buttons_Limit_D.png", "Vamba_Buttons_Other_D.png", "Vamba_Buttons_Mix_D.png",
    "Vamba_Buttons_Reverb_D.png", "Vamba_Slider_Base.png", "Vamba_Knob_Base.png",
    "Vamba_Logo.svg", "Vamba_OA_Logo.svg", "Vamba_Bypass_Pointer.svg",
    "Vamba_Icon_Browser.svg", "Vamba_Icon_Burger.svg", "Vamba_Icon_Check.svg", "Vamba_Icon_Close.svg",
    "Vamba_Icon_DandD.svg", "Vamba_Icon_Duck.svg", "Vamba_Icon_Edit.svg", "Vamba_Icon_Info.svg",
    "Vamba_Icon_Level.svg", "Vamba_Icon_Midi_Off.svg", "Vamba_Icon_Midi_On.svg", "Vamba_Icon_Pan.svg",
    "Vamba_Icon_Random.svg", "Vamba_Icon_Reset.svg", "Vamba_Icon_Save.svg", "Vamba_Icon_Settings.svg",
    "Vamba_Icon_Switch.svg", "Icon_Left.svg", "Icon_Right.svg", "Icon_Delete.svg",
};

// Every icon the preset browser opens from its set, drawn white so that painting can recolour it.
constexpr std::string_view browser_icons[] = {
    "Icon_Left.svg", "Icon_Right.svg", "Icon_Random.svg", "Icon_Save.svg", "Icon_Delete.svg",
    "Icon_Close.svg", "Icon_Search.svg", "Icon_Load.svg", "Icon_CreateNew.svg", "Icon_Shop.svg",
    "Icon_Edit.svg", "Icon_Burger.svg", "Pack_Show.svg", "Pack_Hide.svg",
};

// Each skin is drawn at twice the size the editor draws it at, in canvas units.
struct SkinSize
{
    // The file name as it is looked up in gui_resources.
    std::string_view file;
    // Canvas units; the decoded image must be exactly twice each, with no rounding allowed.
    int drawn_width, drawn_height;
};

// For example, Vamba_BG_D.png is drawn at 1822 by 1098 and must decode at 3644 by 2196, while each
// button strip is 96 by 138, three 46-high frames, and must decode at 192 by 276.
constexpr SkinSize skins[] = {
    { "Vamba_BG_D.png", 1822, 1098 },                // the whole canvas
    { "Vamba_Mix_BG.png", 1240, 1032 },              // stretched into (10, 56, 1240, 1032)
    { "Vamba_Fader_D.png", 44, 44 },                 // the fader cap
    { "Vamba_Slider_Base.png", 30, 228 },            // the groove, (22, 1, 30, 228) of a slider
    { "Vamba_Knob_Base.png", 110, 110 },             // (1, 1, 110, 110) of a knob
    { "Vamba_Calibration_Ring_Base_D.png", 90, 90 }, // d x d of a 108-wide calibration knob
    { "Vamba_Buttons_Mix_D.png", 96, 3 * 46 },       // three 96 x 46 frames stacked
    { "Vamba_Buttons_Reverb_D.png", 96, 3 * 46 },
    { "Vamba_Buttons_Limit_D.png", 96, 3 * 46 },
    { "Vamba_Buttons_Human_D.png", 96, 3 * 46 },
    { "Vamba_Buttons_Other_D.png", 96, 3 * 46 },
};

// The knob symbols are drawn in this colour, which the knob replaces by the edited voice's.
const juce::Colour knob_symbol_colour { 0xFF78F2FFu };
// Each of these SVGs must use knob_symbol_colour somewhere, or the recolouring test below fails
// for it.
constexpr std::string_view knob_symbols[] = { "Vamba_Icon_Pan.svg", "Vamba_Icon_Level.svg", "Vamba_Icon_Duck.svg" };

std::unique_ptr<juce::Drawable> browser_icon (std::string_view name)
{
    // Opens from the browser's set, which throws std::system_error for a name it lacks, as the
    // check against an editor file name shows.
    const auto bytes = presets_gui_resources.open (name);
    return juce::Drawable::createFromImageData (bytes.data(), bytes.size());
}

TEST (GuiResources, HoldEveryFileTheEditorOpens)
{
    for (auto name : editor_files)
    {
        EXPECT_TRUE (gui_resources.contains (name)) << name;
        // Both contains and open are checked, so a name that is listed but holds zero bytes still
        // fails.
        EXPECT_FALSE (gui_resources.open (name).empty()) << name;
    }
}

TEST (GuiResources, HoldEveryFileTheBrowserOpens)
{
    for (auto name : browser_icons)
        EXPECT_FALSE (presets_gui_resources.open (name).empty()) << name;
    EXPECT_FALSE (presets_gui_resources.open ("_DEFAULT.png").empty());
}

TEST (GuiResources, OpeningAMissingNameThrowsNoSuchFile)
{
    // The cases are an empty name, a near-miss name, a change of case, a path prefix, and a file
    // that only the browser's set holds: lookup is by exact name, with no case folding and no
    // directory stripping.
    constexpr std::string_view missing[] = { "", "Vamba_BG.png", "vamba_bg_d.png", "skins/Vamba_BG_D.png", "Icon_Search.svg" };
    for (auto name : missing)
    {
        try
        {
            gui_resources.open (name);
            // Reached only if open returns instead of throwing; a different exception type would
            // escape the catch and fail the test.
            ADD_FAILURE() << "no exception for '" << name << "'";
        }
        catch (const std::system_error& e)
        {
            EXPECT_EQ (e.code(), std::errc::no_such_file_or_directory) << name;
        }
    }
    // The sets are separate, so an editor file is not found through the browser's set.
    EXPECT_THROW (presets_gui_resources.open ("Vamba_BG_D.png"), std::system_error);
}

TEST (GuiResources, OpeningTwiceGivesTheSameBytes)
{
    const auto first = gui_resources.open ("Vamba_Icon_Info.svg");
    const auto second = gui_resources.open ("Vamba_Icon_Info.svg");
    // Equal data pointers show that open returns a view of the same stored bytes rather than a
    // fresh copy each time.
    EXPECT_EQ (first.data(), second.data());
    EXPECT_EQ (first.size(), second.size());
}

TEST (GuiResources, EachSkinDecodesAtTwiceItsDrawnSize)
{
    for (auto [file, width, height] : skins)
    {
        const auto bytes = gui_resources.open (file);
        const auto image = juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());
        ASSERT_TRUE (image.isValid()) << file;
        EXPECT_EQ (image.getWidth(), 2 * width) << file;
        EXPECT_EQ (image.getHeight(), 2 * height) << file;
    }
}

TEST (GuiResources, TheStockPackImageDecodes)
{
    const auto bytes = presets_gui_resources.open ("_DEFAULT.png");
    const auto image = juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size());
    EXPECT_TRUE (image.isValid());
    // Only squareness is required of the stock pack image, not any particular size.
    EXPECT_EQ (image.getWidth(), image.getHeight());
}

TEST (GuiResources, EveryEditorIconIsAnSvgDrawing)
{
    for (auto name : editor_files)
    {
        // PNG files are skipped here because the skin-size test already decodes them.
        if (! name.ends_with (".svg"))
            continue;
        const auto drawable = vamba::gui::load_svg (name);
        ASSERT_NE (drawable, nullptr) << name;
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty()) << name;
    }
}

TEST (GuiResources, BrowserIconsAreWhiteSoTheyCanBeRecoloured)
{
    for (auto name : browser_icons)
    {
        auto icon = browser_icon (name);
        ASSERT_NE (icon, nullptr) << name;
        // replaceColour returns true only when it found the colour, so false means the icon
        // contains no pure white to recolour.
        EXPECT_TRUE (icon->replaceColour (juce::Colours::white, juce::Colours::red)) << name;
    }
}

TEST (GuiResources, KnobSymbolsCarryTheColourTheKnobReplaces)
{
    for (auto name : knob_symbols)
    {
        auto icon = vamba::gui::load_svg (name);
        ASSERT_NE (icon, nullptr) << name;
        EXPECT_TRUE (icon->replaceColour (knob_symbol_colour, juce::Colours::red)) << name;
    }
}
} // namespace gui_resources_test

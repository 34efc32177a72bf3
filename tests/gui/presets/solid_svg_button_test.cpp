/*
 * Tests SolidSVGButton by painting it to an image and taking the strongest pixel as the icon's
 * colour. Every browser icon loads from the presets resource set, an uncoloured button paints red,
 * grey colours follow the button's state and enablement, a single colour serves every state, and
 * the cursor is a pointing hand. iconColour sets the state before each paint, so one button can be
 * read in several states one after another.
 */
#include "gui/look/gui_resources.h"
#include "gui/look/palette.h"
#include "gui/presets/solid_svg_button.h"
#include "testing/gui_probe.h"

#include <gtest/gtest.h>

namespace solid_svg_button_test
{
using vamba::gui::presets::SolidSVGButton;
namespace colours = vamba::gui::colours;

// Every icon the browser's buttons and toggles open.
constexpr const char* browserIcons[] = {
    "Icon_Left.svg", "Icon_Right.svg", "Icon_Random.svg", "Icon_Save.svg", "Icon_Delete.svg", "Icon_Close.svg",
    "Icon_Search.svg", "Icon_Load.svg", "Icon_CreateNew.svg", "Icon_Shop.svg", "Icon_Edit.svg", "Icon_Burger.svg",
    "Pack_Show.svg", "Pack_Hide.svg",
};

struct SolidSvgButton : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI messageManager;
};

// Sets the state, then paints, so the colour read is the one for that state.
juce::Colour iconColour (SolidSVGButton& button, juce::Button::ButtonState state)
{
    button.setState (state);
    return vamba::test::strongest_pixel (vamba::test::paint_to_image (button));
}

TEST_F (SolidSvgButton, EveryBrowserIconIsAnSvgDrawingOfTheBrowsersSet)
{
    for (const auto* file : browserIcons)
    {
        EXPECT_TRUE (vamba::gui::presets_gui_resources.contains (file)) << file;
        SolidSVGButton button { file };
        EXPECT_NE (button.icon, nullptr) << file;
        // The button takes the file name it was given as its name.
        EXPECT_EQ (button.getName(), juce::String (file));
    }
}

TEST_F (SolidSvgButton, AnIconNobodyColouredPaintsRed)
{
    SolidSVGButton button { "Icon_Save.svg" };
    button.setBounds (0, 0, 25, 25);
    EXPECT_EQ (iconColour (button, juce::Button::buttonNormal), juce::Colour (0xFFFF0000u));
    EXPECT_EQ (iconColour (button, juce::Button::buttonOver), juce::Colour (0xFFFF0000u));
}

struct StateCase
{
    juce::Button::ButtonState state;
    bool buttonEnabled;
    bool parentEnabled;
    juce::Colour expected;
    const char* what;
};

// Disabled on the button or through its parent, the icon paints in disabledColour. Over and down
// both use the light colour.
const StateCase greyStates[] = {
    { juce::Button::buttonNormal, true, true, colours::presetsGreyColour, "at rest" },
    { juce::Button::buttonOver, true, true, colours::lightButtonColour, "under the mouse" },
    { juce::Button::buttonDown, true, true, colours::lightButtonColour, "pressed" },
    { juce::Button::buttonNormal, false, true, juce::Colour (0xFF123456u), "disabled itself" },
    { juce::Button::buttonNormal, true, false, juce::Colour (0xFF123456u), "inside a disabled parent" },
};

TEST_F (SolidSvgButton, PaintsInTheColourOfItsState)
{
    for (const auto& c : greyStates)
    {
        // A new parent and button for each case, so enablement from an earlier case never carries
        // over.
        juce::Component parent;
        SolidSVGButton button { "Icon_Delete.svg" };
        button.useGreyColours();
        // A distinct value, so the disabled cases can't pass by painting the normal grey.
        button.disabledColour = juce::Colour (0xFF123456u); // told apart from the normal grey
        parent.setBounds (0, 0, 25, 25);
        parent.addAndMakeVisible (button);
        button.setBounds (0, 0, 25, 25);
        button.setEnabled (c.buttonEnabled);
        parent.setEnabled (c.parentEnabled);
        EXPECT_EQ (iconColour (button, c.state), c.expected) << c.what;
    }
}

// After a paint in the light colour, a normal paint must still give grey. A recolour left in the
// drawing would keep the light colour in the later paint.
TEST_F (SolidSvgButton, PaintingLeavesTheDrawingWhiteForTheNextPaint)
{
    SolidSVGButton button { "Icon_Random.svg" };
    button.useGreyColours();
    button.setBounds (0, 0, 25, 25);
    iconColour (button, juce::Button::buttonOver);
    EXPECT_EQ (iconColour (button, juce::Button::buttonNormal), colours::presetsGreyColour);
    EXPECT_EQ (iconColour (button, juce::Button::buttonOver), colours::lightButtonColour);
}

TEST_F (SolidSvgButton, TheShopColourServesEveryState)
{
    SolidSVGButton button { "Icon_Shop.svg" };
    button.useSingleColour (colours::presetsShopPacksColour);
    button.setBounds (0, 0, 20, 20);
    for (auto state : { juce::Button::buttonNormal, juce::Button::buttonOver })
        EXPECT_EQ (iconColour (button, state), colours::presetsShopPacksColour);
}

TEST_F (SolidSvgButton, PointsWithAHand)
{
    SolidSVGButton button { "Icon_Left.svg" };
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}
} // namespace solid_svg_button_test

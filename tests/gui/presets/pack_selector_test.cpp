/*
 * Tests the grid of cards from which the browser window lets a person choose a user pack. It
 * covers how the cards are laid out in rows, which card starts chosen, how clicks choose a card
 * and signal packSelected, and that the Factory pack is left out. The PackChooser fixture adds a
 * fifth user pack to the rig's catalogue, reloads the database and builds the cells before each
 * test. A test that changes the folders must reload and call setupCells again.
 */
#include "gui/presets/pack_cell_component.h"
#include "gui/presets/pack_selector.h"
#include "tests/gui/presets/browser_rig.h"

#include <gtest/gtest.h>

namespace pack_selector_test
{
using namespace vamba::gui::presets;

/** The browser window on the rig's catalogue plus one more user pack: five user packs in all. */
struct PackChooser : ::testing::Test, vamba::test::Browser_Window_Rig
{
    PackChooser()
    {
        add_pack ("Bass", { "B" });
        state().reloadDatabase();
        view = find<PackSelectionView>();
        // The cells are built after the reload, so they come from a database that includes Bass.
        view->selector.setupCells (state());
    }

    PackSelectionView* view = nullptr;
    PackSelector& selector() { return view->selector; }
};

TEST_F (PackChooser, FiveUserPacksMakeTwoRowsOfFour)
{
    // User packs in database order: Aaa, Bass, Empty, Mine, Zed; "Factory" is never offered.
    const juce::Rectangle<int> cells[] = { { 0, 0, 188, 200 }, { 176, 0, 188, 200 }, { 352, 0, 188, 200 }, { 528, 0, 188, 200 }, { 0, 200, 188, 200 } };
    const char* names[] = { "Aaa", "Bass", "Empty", "Mine", "Zed" };
    ASSERT_EQ (selector().cells.size(), 5u);
    EXPECT_EQ (selector().rows, 2);
    EXPECT_EQ (selector().getBounds(), juce::Rectangle<int> (0, 0, 752, 400));
    for (size_t k = 0; k < 5; ++k)
    {
        EXPECT_EQ (selector().cells[k]->getBounds(), cells[k]) << k;
        EXPECT_EQ (selector().cells[k]->pack->name, names[k]) << k;
        EXPECT_EQ (selector().cells[k]->getRadioGroupId(), PackSelector::radioGroup);
        EXPECT_FALSE (selector().cells[k]->eye.isVisible());
        EXPECT_FALSE (selector().cells[k]->eye.isEnabled());
        EXPECT_FALSE (selector().cells[k]->editButton.isVisible());
    }
}

TEST_F (PackChooser, TheFirstUserPackStartsChosen)
{
    EXPECT_TRUE (selector().cells[0]->active);
    EXPECT_TRUE (selector().cells[0]->getToggleState());
    for (size_t k = 1; k < selector().cells.size(); ++k)
        EXPECT_FALSE (selector().cells[k]->active) << k;
    // chosenPack returns the database's own pack entry, compared here by pointer.
    EXPECT_EQ (selector().chosenPack(), pack ("Aaa"));
}

TEST_F (PackChooser, ClickingACardChoosesItAndDarkensTheOthers)
{
    view->setVisible (true);
    view->toFront (false);
    click (*selector().cells[2]);
    EXPECT_EQ (selector().chosenPack(), pack ("Empty"));
    EXPECT_FALSE (selector().cells[0]->active);
    EXPECT_TRUE (selector().cells[2]->active);

    // The counter connects only after the first click. It therefore sees just the second click on
    // the already chosen card, which still signals packSelected once.
    int signals = 0;
    rocket::scoped_connection counting = state().packSelected.connect ([&] (const auto& p) {
        ++signals;
        EXPECT_EQ (&p, pack ("Empty"));
    });
    click (*selector().cells[2]);
    EXPECT_TRUE (selector().cells[2]->active) << "clicking the chosen card keeps it chosen";
    EXPECT_EQ (signals, 1) << "and goes to its pack again";
}

TEST_F (PackChooser, TheFactoryPackIsNeverOfferedEvenAlone)
{
    // Removes every user pack so that only Factory can remain, and adds Factory if the rig lacks
    // it.
    for (const auto* name : { "Aaa", "Bass", "Empty", "Mine", "Zed" })
        vamba::folders::preset_root().getChildFile (name).deleteRecursively();
    if (! vamba::folders::preset_root().getChildFile ("Factory").isDirectory())
        add_pack ("Factory", { "Factory Kit" });
    state().reloadDatabase();
    selector().setupCells (state());
    // With Factory alone there are no cells, the grid has zero height, and no pack is chosen.
    EXPECT_TRUE (selector().cells.empty());
    EXPECT_EQ (selector().getHeight(), 0);
    EXPECT_EQ (selector().chosenPack(), nullptr);
}

TEST_F (PackChooser, TheViewVeilsTheListAndNeverDrawsAScrollbar)
{
    EXPECT_FALSE (view->isHorizontalScrollBarShown());
    const auto image = vamba::test::paint_to_image (*view);
    // The veil is painted across the whole view, so a point beyond the grid shows exactly its
    // colour.
    EXPECT_EQ (image.getPixelAt (790, 100), juce::Colour (0x80000000u)) << "right of the 752-unit grid";
}
} // namespace pack_selector_test

/*
 * Tests the presets pack menu: its buttons and their colours, the scrolling list with one card per
 * pack, each card's eye, edit button and edit panel, and what clicks on them change. The changes
 * checked are the pack visibility state, the packSelected signal, the scroll position and the
 * files on disk. Packs_Rig opens the rig, records confirm requests and then builds the menu in the
 * pointer's window. Each recorded request keeps its setup and callback, so a test reads the
 * question that was asked and answers it by calling the callback. Pack visibility is JSON in the
 * processor's non-parameter state, keyed by pack name, with an is_active flag.
 */
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "core/state.h"
#include "gui/presets/pack_cell_component.h"
#include "gui/presets/preset_packs_menu.h"
#include "gui/presets/scrollable_packs_list.h"
#include "gui/presets/solid_svg_button.h"
#include "tests/core/state_test_helpers.h"
#include "tests/gui/presets/packs_rig.h"

namespace vamba::test
{
namespace packs_menu_test
{
    using gui::presets::PackCellComponent;
    using gui::presets::PresetPacksMenu;

    /** The packs menu as the browser window places it, with a recorder where the file manager would open. */
    struct Packs_Rig : Pack_Folders_Rig
    {
        void build()
        {
            // Requests are recorded from before the menu exists, so every question the menu asks
            // lands in requests.
            open();
            record_requests();
            // The menu is allocated in the state's component arena. The function given as its
            // folder opener records the folder and reports success, so no file manager opens.
            menu = state().componentArena.allocate<PresetPacksMenu> (state(), juce::Rectangle<float> (4, 4, 216, 1010), [this] (const juce::String& folder)
                                                                      {
                                                                          opened.push_back (juce::File (folder));
                                                                          return true;
                                                                      });
            pointer.window.addAndMakeVisible (menu);
        }

        // listedCells gives the list's cards in display order. cell(i) does not check i.
        std::span<PackCellComponent*> cells() { return menu->list->listedCells(); }
        PackCellComponent& cell (size_t i) { return *cells()[i]; }

        /** A point of a cell's card, in the window. */
        juce::Point<float> on (juce::Component& component, float x, float y) { return pointer.at (component, { x, y }); }

        // Reads the pack visibility JSON back from the processor's state.
        nlohmann::json packs_state() { return processor.getState().nonParams.preset_packs_state.get(); }

        PresetPacksMenu* menu = nullptr;
        std::vector<juce::File> opened;
    };

    // Expected bounds, visibility and component ID of one child of a card.
    struct ChildCase
    {
        const char* what;
        juce::Rectangle<int> bounds;
        bool visible;
        const char* id;
    };

    struct ButtonCase
    {
        const char* icon;
        juce::Rectangle<int> bounds;
        // Colours are ARGB values for the normal, hover and disabled looks.
        juce::uint32 normal, hover, disabled;
        const char* id;
    };
    const ButtonCase menuButtons[] = {
        { "Icon_Load.svg", { 125, 17, 20, 20 }, 0xFF777777u, 0xFFF0F0F0u, 0xFF777777u, "presetImportB" },
        { "Icon_CreateNew.svg", { 160, 17, 20, 20 }, 0xFF777777u, 0xFFF0F0F0u, 0xFF777777u, "presetCreateB" },
        { "Icon_Shop.svg", { 145, 970, 20, 20 }, 0xFF65FF82u, 0xFF65FF82u, 0xFF65FF82u, "presetFakeShop" },
    };

    struct OperationCase
    {
        const char* entry;
        const char* pack;
        const char* title;
        const char* message;
        bool textInput;
        // Optional because the factory-pack case does not check the cancel button.
        std::optional<bool> cancel;
        bool confirm;
    };
    // The entries whose first answer is the confirm panel (the image choice opens a file chooser instead).
    const OperationCase operations[] = {
        { "Rename", "Drums", "Rename pack Drums to", "", true, true, true },
        { "Export", "Drums", "Export pack: Drums", "", false, false, false },
        { "Delete", "Drums", "Delete pack: Drums", "are you sure you want to delete this pack?", false, true, true },
        { "Delete", "Factory", "Can't delete factory pack: Factory", "", false, std::nullopt, true },
    };

TEST (PacksMenu, HasItsButtonsAndAListOfOneCardPerPack)
{
    Packs_Rig rig;
    rig.add_pack ("Factory", 2);
    rig.add_pack ("Drums", 1);
    rig.add_pack ("Zebra", 1);
    rig.build();

    EXPECT_EQ (rig.menu->getBounds(), juce::Rectangle<int> (4, 4, 216, 1010));
    const std::pair<gui::presets::SolidSVGButton*, const ButtonCase&> buttons[] = {
        { rig.menu->importButton, menuButtons[0] },
        { rig.menu->createButton, menuButtons[1] },
        { rig.menu->shopButton, menuButtons[2] },
    };
    for (auto [button, c] : buttons)
    {
        EXPECT_EQ (button->getName(), c.icon);
        EXPECT_EQ (button->getBounds(), c.bounds) << c.icon;
        EXPECT_EQ (button->normalColour.getARGB(), c.normal) << c.icon;
        EXPECT_EQ (button->hoverColour->getARGB(), c.hover) << c.icon;
        EXPECT_EQ (button->disabledColour->getARGB(), c.disabled) << c.icon;
        EXPECT_EQ (button->getComponentID(), c.id);
        EXPECT_TRUE (button->isVisible());
    }

    // The list sits below the buttons and is 896 tall. Its content is as tall as the list even
    // though three cards need only 600.
    EXPECT_EQ (rig.menu->list->getBounds(), juce::Rectangle<int> (4, 56, 204, 896));
    ASSERT_EQ (rig.cells().size(), 3u);
    const char* names[] = { "Factory", "Drums", "Zebra" };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (rig.cell (i).pack->name, names[i]);
        // Cards are stacked 200 apart and are 192 wide.
        EXPECT_EQ (rig.cell (i).getBounds(), juce::Rectangle<int> (0, 200 * (int) i, 192, 200));
        // With no saved visibility state, every pack starts active.
        EXPECT_TRUE (rig.cell (i).active);
    }
    EXPECT_EQ (rig.menu->list->content.getBounds(), juce::Rectangle<int> (0, 0, 192, 896));
}

TEST (PacksMenu, ManyPacksMakeAScrollingList)
{
    Packs_Rig rig;
    rig.add_pack ("Factory", 1);
    for (int i = 1; i <= 11; ++i)
        rig.add_pack ("Pack " + juce::String (i).paddedLeft ('0', 2), 1);
    rig.build();

    ASSERT_EQ (rig.cells().size(), 12u);
    // 12 cards of 200 make 2400, taller than the 896 of the list, so the vertical scrollbar shows.
    EXPECT_EQ (rig.menu->list->content.getBounds(), juce::Rectangle<int> (0, 0, 192, 2400));
    EXPECT_TRUE (rig.menu->list->getVerticalScrollBar().isVisible());
}

TEST (PacksMenu, CardHasItsControlsInPlace)
{
    Packs_Rig rig;
    rig.add_pack ("Factory", 1);
    rig.build();
    auto& cell = rig.cell (0);

    // The close button has the same bounds as the edit button, and only one of them shows at a
    // time.
    const std::pair<juce::Component*, ChildCase> children[] = {
        { &cell.editPanel, { "panel", { 20, 36, 148, 112 }, false, "" } },
        { &cell.editButton, { "edit", { 142, 166, 16, 16 }, true, "presetEditPack" } },
        { &cell.closeButton, { "close", { 142, 166, 16, 16 }, false, "" } },
        { &cell.eye, { "eye", { 22, 12, 27, 20 }, false, "eye" } },
    };
    for (auto [child, c] : children)
    {
        EXPECT_EQ (child->getBounds(), c.bounds) << c.what;
        EXPECT_EQ (child->isVisible(), c.visible) << c.what;
        EXPECT_EQ (child->getComponentID(), c.id) << c.what;
    }
    EXPECT_EQ (cell.getComponentID(), "goto");
    EXPECT_EQ (cell.eye.getName(), "Show or hide pack");

    const char* labels[] = { "Rename", "Image", "Export", "Delete" };
    auto entries = cell.editPanel.entries();
    // Entries are stacked 28 high across the panel's 148 width, in the order Rename, Image,
    // Export, Delete.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ (entries[i]->getName(), labels[i]);
        EXPECT_EQ (entries[i]->getBounds(), juce::Rectangle<int> (0, 28 * (int) i, 148, 28));
    }
}

TEST (PacksMenu, HoveringACardShowsItsEyeUntilThePointerLeavesTheCard)
{
    Packs_Rig rig;
    rig.add_pack ("Factory", 1);
    rig.add_pack ("Drums", 1);
    rig.build();
    auto& cell = rig.cell (1);

    // With the pointer in the middle of the card, the eye shows.
    rig.pointer.move (rig.on (cell, 96.0f, 100.0f));
    EXPECT_TRUE (cell.eye.isVisible());
    rig.pointer.move (rig.on (cell, 30.0f, 20.0f)); // onto the eye
    EXPECT_TRUE (cell.eye.isVisible());
    rig.pointer.move (rig.on (cell, 30.0f, 5.0f)); // off the card, from the eye
    EXPECT_FALSE (cell.eye.isVisible());
    // Only the hovered card shows its eye.
    EXPECT_FALSE (rig.cell (0).eye.isVisible());
}

TEST (PacksMenu, TheEyeShowsAndHidesThePackWithoutGoingToIt)
{
    Packs_Rig rig;
    rig.add_pack ("Factory", 1);
    rig.add_pack ("Drums", 1);
    rig.build();
    // Only Factory has an entry, so Drums counts as active until it is hidden.
    rig.values().preset_packs_state = nlohmann::json { { "Factory", { { "is_active", true } } } };
    int selections = 0;
    auto counting = rig.state().packSelected.connect ([&selections] (const auto&) { ++selections; });
    auto& cell = rig.cell (1);

    rig.pointer.move (rig.on (cell, 96.0f, 100.0f));
    // 35,22 falls inside the eye, which spans x 22 to 49 and y 12 to 32.
    rig.pointer.click (rig.on (cell, 35.0f, 22.0f));
    // Hiding adds an entry for Drums and leaves the one for Factory as it was.
    EXPECT_EQ (rig.packs_state(), (nlohmann::json { { "Factory", { { "is_active", true } } }, { "Drums", { { "is_active", false } } } }));
    EXPECT_FALSE (cell.active);
    EXPECT_FALSE (rig.state().isPackActive (*cell.pack));

    rig.pointer.click (rig.on (cell, 35.0f, 22.0f));
    EXPECT_EQ (rig.packs_state()["Drums"], (nlohmann::json { { "is_active", true } }));
    EXPECT_TRUE (cell.active);
    // Neither click on the eye signals packSelected.
    EXPECT_EQ (selections, 0);
}

TEST (PacksMenu, AStateThatIsNoObjectIsReplacedWhenAPackIsHidden)
{
    Packs_Rig rig;
    rig.add_pack ("Factory", 1);
    rig.build();
    // A state that is an array instead of an object; hiding a pack replaces it with an object
    // holding only that pack.
    rig.values().preset_packs_state = nlohmann::json::array ({ 1, 2 });
    auto& cell = rig.cell (0);

    rig.pointer.move (rig.on (cell, 96.0f, 100.0f));
    rig.pointer.click (rig.on (cell, 35.0f, 22.0f));
    EXPECT_EQ (rig.packs_state(), (nlohmann::json { { "Factory", { { "is_active", false } } } }));
}

TEST (PacksMenu, ClickingACardGoesToItsPackAndShowsAHiddenOne)
{
    Packs_Rig rig;
    rig.add_pack ("Factory", 1);
    rig.add_pack ("Drums", 1);
    rig.build();
    rig.values().preset_packs_state = nlohmann::json { { "Drums", { { "is_active", false } } } };
    std::vector<const presets::PresetDatabase::PackInfo*> selected;
    auto recording = rig.state().packSelected.connect ([&selected] (const auto& pack) { selected.push_back (&pack); });
    auto& cell = rig.cell (1);
    EXPECT_FALSE (cell.active);

    rig.pointer.move (rig.on (cell, 96.0f, 100.0f));
    // One click on the body of a hidden card both shows the pack and signals packSelected.
    rig.pointer.click (rig.on (cell, 96.0f, 100.0f));
    EXPECT_EQ (rig.packs_state()["Drums"], (nlohmann::json { { "is_active", true } }));
    EXPECT_TRUE (cell.active);
    ASSERT_EQ (selected.size(), 1u);
    EXPECT_EQ (selected[0], cell.pack);

    // A shown pack: only the jump.
    rig.pointer.click (rig.on (cell, 96.0f, 100.0f));
    EXPECT_EQ (selected.size(), 2u);
    EXPECT_EQ (rig.packs_state()["Drums"], (nlohmann::json { { "is_active", true } }));

    // The margins beside and above the card are not the card.
    rig.pointer.click (rig.on (cell, 10.0f, 100.0f));
    rig.pointer.click (rig.on (cell, 96.0f, 5.0f));
    EXPECT_EQ (selected.size(), 2u);
}

TEST (PacksMenu, GoingToAPackScrollsItsCardToTheTop)
{
    Packs_Rig rig;
    rig.add_pack ("Factory", 1);
    for (int i = 1; i <= 7; ++i)
        rig.add_pack ("Pack " + juce::String (i), 1);
    rig.build();

    // Card 2 starts at 2 × 200 = 400, so the view scrolls to 400.
    rig.state().packSelected (*rig.cell (2).pack);
    EXPECT_EQ (rig.menu->list->getViewPositionY(), 400);
    rig.state().packSelected (*rig.cell (7).pack); // the last card stops short of the top
    // Eight cards make 1600 of content, so the view scrolls at most 1600 - 896 = 704. Card 7
    // starts at 1400 and cannot reach the top.
    EXPECT_EQ (rig.menu->list->getViewPositionY(), 1600 - 896);
}

TEST (PacksMenu, EditButtonOpensThePanelAndTurnsIntoAClose)
{
    Packs_Rig rig;
    rig.add_pack ("Factory", 1);
    rig.build();
    auto& cell = rig.cell (0);

    // 150,174 lies inside the edit button, which spans x 142 to 158 and y 166 to 182. The same
    // point hits the close button once it replaces the edit button.
    rig.pointer.click (rig.on (cell, 150.0f, 174.0f));
    EXPECT_TRUE (cell.editPanel.isVisible());
    EXPECT_FALSE (cell.editButton.isVisible());
    EXPECT_TRUE (cell.closeButton.isVisible());

    // Hovering with the panel open leaves the eye as it is.
    rig.pointer.move (rig.on (cell, 96.0f, 100.0f));
    // While the panel is open, hovering the card does not bring the eye back.
    EXPECT_FALSE (cell.eye.isVisible());

    rig.pointer.click (rig.on (cell, 150.0f, 174.0f));
    EXPECT_FALSE (cell.editPanel.isVisible());
    EXPECT_TRUE (cell.editButton.isVisible());
    EXPECT_FALSE (cell.closeButton.isVisible());
}

TEST (PacksMenu, EachPanelEntryClosesThePanelThenAsks)
{
    // Each operation gets a fresh rig, so requests holds only that operation's question.
    for (const auto& c : operations)
    {
        Packs_Rig rig;
        rig.add_pack ("Factory", 1);
        rig.add_pack ("Drums", 1);
        rig.build();
        // Cards follow the order the packs were added: Factory first, then Drums.
        auto& cell = rig.cell (c.pack == std::string_view ("Factory") ? 0 : 1);
        ASSERT_EQ (cell.pack->name, c.pack);

        rig.pointer.click (rig.on (cell, 150.0f, 174.0f));
        const auto entries = cell.editPanel.entries();
        auto* entry = *std::find_if (entries.begin(), entries.end(), [&c] (auto* e) { return e->getName() == c.entry; });
        // 74,14 is the middle of a 148 × 28 entry.
        rig.pointer.click (rig.on (*entry, 74.0f, 14.0f));

        EXPECT_FALSE (cell.editPanel.isVisible()) << c.entry;
        EXPECT_TRUE (cell.editButton.isVisible()) << c.entry;
        ASSERT_EQ (rig.requests.size(), 1u) << c.entry;
        const auto& setup = rig.requests[0].setup;
        EXPECT_EQ (setup.title, c.title);
        EXPECT_EQ (setup.message, c.message) << c.title;
        EXPECT_EQ (setup.showTextInput, c.textInput) << c.title;
        if (c.cancel.has_value())
        {
            EXPECT_EQ (setup.showCancel, *c.cancel) << c.title;
        }
        EXPECT_EQ (setup.showConfirm, c.confirm) << c.title;
        EXPECT_FALSE (setup.showPackChoice) << c.title;
        EXPECT_EQ (setup.owner, &rig.state()) << c.title;
    }
}

TEST (PacksMenu, ConfirmingADeleteRemovesThePackAndRebuildsTheCards)
{
    Packs_Rig rig;
    rig.add_pack ("Factory", 1);
    rig.add_pack ("Drums", 2);
    rig.add_pack ("Zebra", 1);
    rig.build();
    auto& cell = rig.cell (1);
    // Scrolling down first shows that the list goes back to the top once the cards are rebuilt.
    rig.menu->list->setViewPosition (0, 200);

    rig.pointer.click (rig.on (cell, 150.0f, 174.0f));
    rig.pointer.click (rig.on (cell.editPanel.deleteButton, 74.0f, 14.0f));
    ASSERT_EQ (rig.requests.size(), 1u);
    // Calling the recorded callback with an empty answer acts as the confirm.
    rig.requests[0].callback ({});

    EXPECT_FALSE (folders::preset_root().getChildFile ("Drums").exists());
    ASSERT_EQ (rig.cells().size(), 2u);
    EXPECT_EQ (rig.cell (0).pack->name, "Factory");
    EXPECT_EQ (rig.cell (1).pack->name, "Zebra");
    EXPECT_EQ (rig.menu->list->getViewPositionY(), 0);
}

TEST (PacksMenu, TheDeleteQuestionNamesWhatElseThePackFolderHoldsAndTheDeleteLogsIt)
{
    Packs_Rig rig;
    rig.add_pack ("Factory", 1);
    rig.add_pack ("Drums", 2);
    const auto drums = folders::preset_root().getChildFile ("Drums");
    ASSERT_TRUE (drums.getChildFile ("notes.txt").replaceWithText ("kept by the person"));
    ASSERT_TRUE (drums.getChildFile ("samples/kick.wav").create().wasOk());
    ASSERT_TRUE (drums.getChildFile ("Empty.orvelo").create().wasOk()); // 0 bytes: no preset the scan lists
    const auto drumsPath = drums.getFullPathName().toStdString();
    // A valid preset named in Latin-1, which is not UTF-8.
    ASSERT_TRUE (std::filesystem::copy_file (drumsPath + "/Drums 1.orvelo", drumsPath + "/Bass\xe4.orvelo"));
    rig.build();
    auto& cell = rig.cell (1);
    ASSERT_EQ (cell.pack->name, "Drums");
    // The scan lists only the two presets of add_pack. The Latin-1-named copy and the empty file
    // both count as other files.
    ASSERT_EQ (cell.pack->presets.size(), 2u);

    rig.pointer.click (rig.on (cell, 150.0f, 174.0f));
    rig.pointer.click (rig.on (cell.editPanel.deleteButton, 74.0f, 14.0f));
    ASSERT_EQ (rig.requests.size(), 1u);
    EXPECT_EQ (rig.requests[0].setup.title, "Delete pack: Drums");
    // The 4 other files are notes.txt, samples/kick.wav, Empty.orvelo and the Latin-1-named copy.
    // The message names three and then "...". The non-UTF-8 byte appears as the text \xe4.
    EXPECT_EQ (rig.requests[0].setup.message, "are you sure you want to delete this pack? It also holds 4 other files: Bass\\xe4.orvelo, Empty.orvelo, notes.txt, ...");

    CapturedLog log;
    rig.requests[0].callback ({});
    EXPECT_FALSE (drums.exists());
    // The log line gives the folder's full path and the same counts: the 2 scanned presets and the
    // 4 other files.
    EXPECT_TRUE (log.contains ("Deleted pack " + drumsPath + ": 2 presets and 4 other files"));
    ASSERT_EQ (rig.cells().size(), 1u);
}

TEST (PacksMenu, CreateAsksForAName)
{
    Packs_Rig rig;
    rig.add_pack ("Factory", 1);
    rig.build();

    rig.pointer.click (rig.on (*rig.menu->createButton, 10.0f, 10.0f));
    ASSERT_EQ (rig.requests.size(), 1u);
    EXPECT_EQ (rig.requests[0].setup.title, "Create new pack, enter name");
    EXPECT_TRUE (rig.requests[0].setup.showTextInput);

    // The answer carries the typed name first. The new pack's card comes after Factory.
    rig.requests[0].callback ({ "Fresh", nullptr });
    ASSERT_EQ (rig.cells().size(), 2u);
    EXPECT_EQ (rig.cell (1).pack->name, "Fresh");
}

TEST (PacksMenu, TheGreenButtonOpensThePresetFolder)
{
    Packs_Rig rig;
    rig.add_pack ("Factory", 1);
    rig.build();

    rig.pointer.click (rig.on (*rig.menu->shopButton, 10.0f, 10.0f));
    ASSERT_EQ (rig.opened.size(), 1u);
    EXPECT_EQ (rig.opened[0], folders::preset_root());
    // The green button opens the folder without asking any question.
    EXPECT_TRUE (rig.requests.empty());
}

TEST (PacksMenu, AHiddenPackIsVeiledAndOutlinedInTranslucentGrey)
{
    Packs_Rig rig;
    rig.add_pack ("Factory", 1, juce::Colour (0xFF2050C0u));
    rig.build();
    auto& cell = rig.cell (0);
    // With the pointer gone, no hover state touches the render.
    rig.pointer.leave();

    auto image = render (cell);
    const auto shown = juce::Colour (rgb_at (image, 96, 40));
    // A shown card has a white outline at the edge point 20,100.
    EXPECT_EQ (rgb_at (image, 20, 100), 0xFFFFFFFFu); // white outline

    rig.values().preset_packs_state = nlohmann::json { { "Factory", { { "is_active", false } } } };
    EXPECT_FALSE (cell.active);
    image = render (cell);
    const auto hidden = juce::Colour (rgb_at (image, 96, 40));
    // The 0xA6 black veil leaves about 0x59 / 0xFF of the image's light.
    EXPECT_NEAR (hidden.getBlue(), shown.getBlue() * (255 - 0xA6) / 255.0, 2.0);
    const auto outline = juce::Colour (rgb_at (image, 20, 100));
    EXPECT_GT (outline.getRed(), 0x30);
    // A red value between 0x30 and 0x90 puts the hidden card's outline between black and white: a
    // translucent grey over the veiled image.
    EXPECT_LT (outline.getRed(), 0x90);
}
} // namespace packs_menu_test
} // namespace vamba::test

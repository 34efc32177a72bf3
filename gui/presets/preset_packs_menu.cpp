/*
 * Builds the browser's left column. It holds two header buttons that start pack import and pack
 * creation, a footer button that opens the preset folder, and the scrolling pack list. All four
 * come from the state's component arena, so the arena owns them rather than this component. The
 * list is filled once here. Three connections in the state's connection list then keep it current:
 * a database change refills it, a pack-state change refreshes each cell's active flag, and a pack
 * selection scrolls to that pack. paint draws only the footer divider and the two captions.
 */
#include "gui/presets/preset_packs_menu.h"

#include "core/state.h"
#include "gui/look/palette.h"
#include "gui/presets/pack_services.h"
#include "gui/presets/presets_ui_state.h"
#include "gui/presets/scrollable_packs_list.h"
#include "gui/presets/shared_font_cache.h"
#include "gui/presets/solid_svg_button.h"
#include "platform/folders.h"
#include "presets/pack_archive.h"
#include "presets/pack_operations.h"

namespace vamba::gui::presets
{
namespace
{
    // titleBarHeight is where the list starts, right under the title bar. footerHeight sets the
    // divider's y in paint.
    constexpr int titleBarHeight = 56;
    constexpr int footerHeight = 56;
    constexpr float titleHeight = 32.0f;
    constexpr float moreHeight = 21.0f;
} // namespace

PresetPacksMenu::PresetPacksMenu (PresetsUIState& state, const juce::Rectangle<float>& bounds, Desktop_Opener openFolder)
{
    setBounds (bounds.toNearestInt());

    // Each button is allocated in the arena and kept as a raw pointer; addAndMakeVisible only
    // parents it.
    auto makeButton = [this, &state] (const char* icon, juce::Rectangle<int> area, const char* id)
    {
        auto* button = state.componentArena.allocate<SolidSVGButton> (icon);
        button->useGreyColours();
        button->setComponentID (id);
        button->setBounds (area);
        addAndMakeVisible (button);
        return button;
    };

    importButton = makeButton ("Icon_Load.svg", { 125, 17, 20, 20 }, "presetImportB");
    // The pack services are built at each click from the state, not cached at construction.
    importButton->onClick = [&state] { vamba::presets::import_packs (packServicesFor (state)); };

    createButton = makeButton ("Icon_CreateNew.svg", { 160, 17, 20, 20 }, "presetCreateB");
    createButton->onClick = [&state] { vamba::presets::create_pack (packServicesFor (state)); };

    // No shop here: the button shows the preset folder, where packs are dropped in.
    shopButton = makeButton ("Icon_Shop.svg", { 145, 970, 20, 20 }, "presetFakeShop");
    shopButton->useSingleColour (colours::presetsShopPacksColour);
    // The path is read at each click, so it follows the preset root as it is at that moment.
    shopButton->onClick = [openFolder = std::move (openFolder)] { openFolder (folders::preset_root().getFullPathName()); };

    list = state.componentArena.allocate<ScrollablePacksList>();
    addAndMakeVisible (list);
    // The width leaves 4 units on the left and 8 on the right. In a menu 1000 high, the list spans
    // y 56 to 942.
    list->setBounds (4, titleBarHeight, getWidth() - 12, getHeight() - 114);
    // Filled now because the connections below react only to later changes.
    updatePacksList (list, state);

    state.connections += state.databaseChanged.connect ([this, &state] { updatePacksList (list, state); });
    state.connections += state.state.nonParams.preset_packs_state.changeBroadcaster.connect (
        [this, &state]
        {
            for (auto* cell : list->listedCells())
            {
                // isPackActive returns true unless the pack's entry holds a boolean "is_active",
                // so unknown packs show as active.
                cell->active = state.isPackActive (*cell->pack);
                // Only the listed cells are repainted; the list itself is not rebuilt for an
                // activation change.
                cell->repaint();
            }
        });
    state.connections += state.packSelected.connect ([this] (const PackCellComponent::PackInfo& pack) { list->scrollToPack (pack); });
}

void PresetPacksMenu::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto lineY = (float) (getHeight() - footerHeight);

    g.setColour (colours::presetsOutlineGreyColour);
    g.drawLine (0.0f, lineY, w, lineY, 2.0f);

    const auto& regular = SharedFontCache::getInstance().regular;
    g.setColour (colours::presetsPacksTextColour);
    g.setFont (regular.withHeight (titleHeight));
    g.drawFittedText ("Packs", { 28, 0, 78, 56 }, juce::Justification::centred, 1);
    g.setFont (regular.withHeight (moreHeight));
    // The caption uses fixed coordinates (y 960 to 1000), not getHeight(), so it stays level with
    // the shop button at y 970.
    g.drawFittedText ("More Packs", { 25, 960, 125, 40 }, juce::Justification::centred, 1);
}
} // namespace vamba::gui::presets

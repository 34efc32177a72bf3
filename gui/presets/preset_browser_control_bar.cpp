/*
 * Lays out and wires the preset browser's top bar: a search field on the left and, cut from the
 * right edge, slots for delete, save, random, the colour filter, next and previous. The children
 * are allocated in the browser state's component arena, not owned by the bar. Every action goes
 * through the state: loading presets, asking for a name, the delete question and the colour
 * filter. The constructor also records separator lines and a divider position for paint, and
 * exposes the arrows' actions as onPreviousPreset and onNextPreset.
 */
#include "gui/presets/preset_browser_control_bar.h"

#include "core/state.h"
#include "gui/look/palette.h"
#include "gui/presets/colour_button.h"
#include "gui/presets/colour_panel.h"
#include "gui/presets/layout_rounding.h"
#include "gui/presets/preset_search_component.h"
#include "gui/presets/presets_ui_state.h"
#include "gui/presets/solid_svg_button.h"
#include "presets/preset_navigation.h"

namespace vamba::gui::presets
{
namespace
{
    constexpr float sideMargin = 15.0f;
    constexpr float slotSize = 25.0f;
    constexpr float slotGap = 21.25f;
    // The extra space on each side of the colour filter, and before the search field.
    constexpr float filterGap = 12.5f;
    constexpr int arrowInset = 4;
    const juce::Colour actionSeparatorColour { 0xFFB8B8B8u };

    /** The separator halfway between two neighbours' facing edges, 5 units shorter than B at both
        ends; integer halving as the layout is in whole units. */
    juce::Line<float> separatorBetween (juce::Rectangle<int> a, juce::Rectangle<int> b)
    {
        // For example, a.getRight() = 100 and b.getX() = 121 give 221 / 2 = 110.
        const auto x = static_cast<float> ((a.getRight() + b.getX()) / 2);
        return { x, static_cast<float> (b.getY() + 5), x, static_cast<float> (b.getBottom() - 5) };
    }

    SolidSVGButton* makeIconButton (PresetsUIState& state, juce::Component& parent, const char* file, juce::Rectangle<int> bounds,
                                    const char* componentId)
    {
        // The arena holds the button; the parent only shows it.
        auto* button = state.componentArena.allocate<SolidSVGButton> (file);
        button->useGreyColours();
        button->setBounds (bounds);
        button->setComponentID (componentId);
        parent.addAndMakeVisible (button);
        return button;
    }

    void loadIfAny (PresetsUIState& state, const PresetsUIState::PresetInfo* preset)
    {
        if (preset != nullptr)
            state.loadPreset (*preset);
    }

    bool isInitPreset (const PresetsUIState& state, const PresetsUIState::PresetInfo& preset)
    {
        const auto& packs = state.database->packs;
        // INIT is the first preset of the first pack, matched by address, so an equal preset
        // stored elsewhere does not count.
        return ! packs.empty() && ! packs.front().presets.empty() && &preset == &packs.front().presets.front();
    }

    void deleteCurrentPreset (PresetsUIState& state)
    {
        const auto* current = state.currentPreset;
        // Without a current preset, or on INIT, the delete button does nothing.
        if (current == nullptr || isInitPreset (state, *current))
            return;

        // The question is about this file; stepping presets meanwhile changes nothing.
        auto file = state.fileToDelete();
        // No file means no question is asked.
        if (! file.has_value())
            return;

        const auto name = juce::String::fromUTF8 (current->name.data(), static_cast<int> (current->name.size()));
        // Copies of a preset in two packs look alike: the question says which one goes.
        const auto from = current->pack != nullptr
                              ? " from " + juce::String::fromUTF8 (current->pack->name.data(), static_cast<int> (current->pack->name.size()))
                              : juce::String {};

        // A true result ends the delete here, before any question.
        if (state.refuseLinkedPreset (*file, name))
            return;

        PresetsUIState::ConfirmCancelSetup question;
        question.owner = &state;
        question.title = "Delete preset " + name + from + "?";
        // The delete loads INIT: the sound being played goes with the file, changes and all.
        question.message = state.state.nonParams.preset_dirty_state.get()
                               ? "are you sure you want to delete this preset? Your unsaved changes to it are lost too, as INIT is loaded after the delete"
                               : "are you sure you want to delete this preset?";
        question.showCancel = true;
        question.showConfirm = true;

        // The file and name are captured by value, so the confirmed delete removes the file chosen
        // above whatever preset is current by then; the answer itself is ignored.
        state.showConfirmCancel (question, [&state, file = std::move (*file), name] (const PresetsUIState::ConfirmCancelReturn&) { state.deletePreset (file, name); });
    }

    void askForPresetName (PresetsUIState& state)
    {
        state.askPresetName();
    }
} // namespace

PresetBrowserControlBar::PresetBrowserControlBar (PresetsUIState& state, const juce::Rectangle<float>& bounds)
{
    setBounds (roundHalfToEven (bounds));

    // The slot row is inset 15 units at each side and 25 tall, centred vertically.
    auto row = getLocalBounds().toFloat().reduced (sideMargin, 0.0f);
    row = row.withSizeKeepingCentre (row.getWidth(), slotSize);
    // Each call cuts a slot off the right end of the row, so the calls run from right to left. For
    // a bar 800 wide, delete gets x 760, save 714 (from 713.75), random 668 (667.5, half to even),
    // filter 609, next 550 and previous 504 (from 503.75), and the row ends at 482.5.
    const auto cutSlot = [&row] (float gapAfter) {
        const auto slot = roundHalfToEven (row.removeFromRight (slotSize));
        row.removeFromRight (gapAfter);
        return slot;
    };
    const auto deleteSlot = cutSlot (slotGap);
    const auto saveSlot = cutSlot (slotGap);
    const auto randomSlot = cutSlot (slotGap);
    const auto filterSlot = cutSlot (slotGap + filterGap);
    const auto nextSlot = cutSlot (slotGap);
    const auto previousSlot = cutSlot (slotGap);
    // The search field runs from the left margin to filterGap past the row's end: in the 800
    // example, x 15 with width 482.5 + 12.5 − 15 = 480.
    const auto searchBounds = roundHalfToEven ({ sideMargin, 0.0f, row.getRight() + filterGap - sideMargin, static_cast<float> (getHeight()) });

    auto* deleteButton = makeIconButton (state, *this, "Icon_Delete.svg", deleteSlot, "presetDeleteB");
    auto* saveButton = makeIconButton (state, *this, "Icon_Save.svg", saveSlot, "presetSaveB");
    auto* randomButton = makeIconButton (state, *this, "Icon_Random.svg", randomSlot, "presetRandomB");
    // The close button shares the filter slot and starts hidden; setupColourFilterButtons swaps
    // the two.
    auto* closeButton = makeIconButton (state, *this, "Icon_Close.svg", filterSlot, "");
    closeButton->setVisible (false);

    auto* filterButton = state.componentArena.allocate<ColourButton>();
    filterButton->symbolColour = colours::presetsGreyColour;
    filterButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    filterButton->setBounds (filterSlot);
    filterButton->setComponentID ("presetFilterByC");
    addAndMakeVisible (filterButton);

    auto* filterPanel = state.componentArena.allocate<ColourPanel> (true);
    // The panel ends 5 units left of the filter slot and leaves 5 units above and below.
    filterPanel->setBounds (filterSlot.getX() - 180, 5, 175, getHeight() - 10);
    addChildComponent (filterPanel);

    // The arrows are inset 4 units on each side of their slots, so a 25 slot gives a 17 × 17
    // button.
    auto* nextButton = makeIconButton (state, *this, "Icon_Right.svg", nextSlot.reduced (arrowInset), "presetRighty");
    auto* previousButton = makeIconButton (state, *this, "Icon_Left.svg", previousSlot.reduced (arrowInset), "presetLefty");

    auto* search = state.componentArena.allocate<PresetSearchComponent> (state, searchBounds.toFloat());
    addAndMakeVisible (search);

    deleteButton->onClick = [&state] { deleteCurrentPreset (state); };
    saveButton->onClick = [&state] { askForPresetName (state); };
    // A null result from random_preset (nothing to pick) loads nothing.
    randomButton->onClick = [&state] { loadIfAny (state, vamba::presets::random_preset (state.database->packs, vamba::presets::thread_random())); };
    nextButton->onClick = [&state] {
        // With no current preset the arrows do nothing.
        if (state.currentPreset != nullptr)
            loadIfAny (state, vamba::presets::neighbour_preset (*state.currentPreset, true));
    };
    previousButton->onClick = [&state] {
        if (state.currentPreset != nullptr)
            loadIfAny (state, vamba::presets::neighbour_preset (*state.currentPreset, false));
    };
    setupColourFilterButtons (filterButton, filterPanel, closeButton, state);

    // The order matters: paint draws the first three in the action colour and the fourth, between
    // the arrows, in outline grey.
    separators = { separatorBetween (saveSlot, deleteSlot), separatorBetween (randomSlot, saveSlot),
                   separatorBetween (filterSlot, randomSlot), separatorBetween (previousSlot, nextSlot) };
    // The divider sits midway between next's right edge and the filter's left, in floats: 575 and
    // 609 give 592.
    dividerX = static_cast<float> (nextButton->getRight() + filterButton->getX()) * 0.5f;

    // The lambda reads the button's onClick only when called, so this runs whatever the arrow
    // would run at that moment.
    onPreviousPreset = [previousButton] {
        if (previousButton->onClick)
            previousButton->onClick();
    };
    onNextPreset = [nextButton] {
        if (nextButton->onClick)
            nextButton->onClick();
    };
}

PresetBrowserControlBar::~PresetBrowserControlBar() = default;

void PresetBrowserControlBar::paint (juce::Graphics& g)
{
    constexpr float thickness = 2.0f;
    g.setColour (colours::presetsOutlineGreyColour);
    g.drawLine (dividerX, 0.0f, dividerX, static_cast<float> (getHeight()), thickness);
    g.drawLine (separators[3], thickness);

    g.setColour (actionSeparatorColour);
    // Only the three separators between action slots use this colour.
    for (size_t i = 0; i < 3; ++i)
        g.drawLine (separators[i], thickness);
}

void setupColourFilterButtons (ColourButton* filterButton, ColourPanel* filterPanel, juce::Button* closeButton, PresetsUIState& state)
{
    filterButton->onClick = [=] {
        // Passing false brings the panel above its siblings without giving it the keyboard focus.
        filterPanel->toFront (false);
        filterPanel->setVisible (true);
        filterButton->setVisible (false);
        closeButton->setVisible (true);
    };
    closeButton->onClick = [=] {
        filterPanel->setVisible (false);
        filterButton->setVisible (true);
        closeButton->setVisible (false);
    };

    for (size_t i = 0; i < ColourPanel::numTagButtons; ++i)
    {
        // The button at index i sets the tag whose value is i.
        filterPanel->buttons[i].onClick = [&state, tag = static_cast<vamba::presets::PresetColourTag> (i)] {
            state.colourFilter = tag;
            // The list is told after each filter change so the shown presets follow it.
            state.listChanged();
        };
    }
    // The button one past the tag buttons clears the filter, so buttons must hold numTagButtons +
    // 1 entries.
    filterPanel->buttons[ColourPanel::numTagButtons].onClick = [&state] {
        state.colourFilter.reset();
        state.listChanged();
    };
}
} // namespace vamba::gui::presets

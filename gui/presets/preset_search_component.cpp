/*
 * Builds the control bar's search field. A magnifier and a clear button share the same left
 * square, and textChanged keeps exactly one of them visible, depending on whether the text is
 * empty. Each change writes the text into the state's search query and fires listChanged, so the
 * preset list refilters.
 */
#include "gui/presets/preset_search_component.h"

#include "gui/presets/layout_rounding.h"
#include "gui/presets/presets_ui_state.h"
#include "gui/presets/shared_font_cache.h"
#include "gui/presets/text_field_style.h"

namespace vamba::gui::presets
{
namespace
{
    constexpr int iconWidth = 25;
    constexpr float fontShareOfHeight = 0.6f;
    const juce::Colour caretColour { 0xD9FFFFFFu };
} // namespace

PresetSearchComponent::PresetSearchComponent (PresetsUIState& state, const juce::Rectangle<float>& bounds)
{
    setBounds (roundHalfToEven (bounds));
    // The icon square is at most 25 wide and is cut to the component's width if that is narrower.
    const auto iconBounds = juce::Rectangle<int> (0, 0, juce::jmin (getWidth(), iconWidth), getHeight());

    searchIcon.useGreyColours();
    addAndMakeVisible (searchIcon);
    searchIcon.setBounds (iconBounds);

    clearButton.useGreyColours();
    // Added hidden because the field starts empty.
    addChildComponent (clearButton);
    clearButton.setBounds (iconBounds);

    const auto textChanged = [this, &state] {
        const auto empty = textField.isEmpty();
        searchIcon.setVisible (empty);
        clearButton.setVisible (! empty);
        state.searchQuery = textField.getText().toStdString();
        state.listChanged();
    };
    // The clear button calls textChanged itself after clearing, so the icons swap and the query
    // empties.
    clearButton.onClick = [this, textChanged] {
        textField.clear();
        textChanged();
    };

    addAndMakeVisible (textField);
    // With a component 300 by 40, the field sits at (30, 8) and is 265 by 24.
    textField.setBounds (iconWidth + 5, 8, getWidth() - iconWidth - 10, getHeight() - 16);
    styleBrowserTextField (textField);
    textField.setColour (juce::CaretComponent::caretColourId, caretColour);
    textField.setCaretVisible (false);
    // The font follows the component's height: 0.6 times a height of 40 gives 24.
    textField.setFont (juce::Font (SharedFontCache::getInstance().regular).withHeight (fontShareOfHeight * static_cast<float> (getHeight())));
    textField.setTextToShowWhenEmpty ("Search by name", juce::Colours::grey);
    textField.onTextChange = textChanged;
    // Escape goes on to the editor, which closes the browser; Return asks nothing here.
    textField.setEscapeAndReturnKeysConsumed (false);
}

PresetSearchComponent::~PresetSearchComponent() = default;
} // namespace vamba::gui::presets

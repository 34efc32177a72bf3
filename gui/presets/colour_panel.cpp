/*
 * Colours the tag chooser's swatches and lays them out in a row, while connectToPreset makes the
 * four tag swatches write a tag into the bound record. Only the swatches in activeButtons become
 * children and get bounds; the fifth, when present, keeps no tag colour and so draws the no-colour
 * symbol.
 */
#include "gui/presets/colour_panel.h"

#include <algorithm>

#include "gui/look/palette.h"

namespace vamba::gui::presets
{
using vamba::presets::PresetColourTag;

ColourPanel::ColourPanel (bool withNoColourButton)
    : activeButtons (buttons.data(), withNoColourButton ? buttons.size() : numTagButtons)
{
    // Button i is cast to tag i, so the buttons' order follows the tag enum's numbering.
    for (size_t i = 0; i < numTagButtons; ++i)
        buttons[i].tagColour = colourOfTag (static_cast<PresetColourTag> (i));

    for (auto& button : activeButtons)
        addAndMakeVisible (button);
}

void ColourPanel::connectToPreset (const vamba::presets::PresetDatabase& database, vamba::presets::PresetDatabase::PresetInfo* record)
{
    preset = record;
    for (size_t i = 0; i < numTagButtons; ++i)
    {
        const auto tag = static_cast<PresetColourTag> (i);
        // The record is read at the click: a list rebuild unbinds the chooser, and a record of an
        // earlier scan must not be written or announced.
        buttons[i].onClick = [this, &database, tag]
        {
            if (preset == nullptr)
                return;
            auto& record = *preset;
            record.colour = tag;
            // The chooser hides before the record is announced.
            setVisible (false);
            database.preset_info_changed (record);
        };
    }
}

void ColourPanel::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const juce::Rectangle<float> pill { 2.0f, 2.0f, std::max (w - 4.0f, 0.0f), std::max (h - 4.0f, 0.0f) };
    const auto corner = 0.2f * h;

    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (pill, corner);
    g.setColour (colours::presetsGreyColour);
    g.drawRoundedRectangle (pill, corner, 2.0f);
}

void ColourPanel::resized()
{
    const auto h = getHeight();
    // For a 50-high panel: size 29 and y 21 / 2 + 1 = 11, so the swatches span 11 to 40 and stand
    // at x 6, 41 and 76.
    const auto size = juce::roundToInt ((float) h * 0.58f);
    const auto y = juce::roundToInt ((float) h * 0.42f) / 2 + 1;
    auto x = 6;
    for (auto& button : activeButtons)
    {
        button.setBounds (x, y, size, size);
        x += size + 6;
    }
}
} // namespace vamba::gui::presets

#pragma once

#include <array>
#include <span>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/presets/colour_button.h"
#include "presets/preset_database.h"

namespace vamba::gui::presets
{
/** The colour-tag chooser: a black pill holding the four tag swatches (grey, yellow, orange, red)
    and, when built with `true`, a fifth "no colour" swatch. The preset list binds it to one preset
    at a time; the browser's colour filter installs its own click actions instead. */
class ColourPanel : public juce::Component
{
public:
    static constexpr size_t numTagButtons = 4;

    explicit ColourPanel (bool withNoColourButton);

    /** Binds the chooser to `record`: each tag swatch then sets the record's tag, hides the chooser
        and announces the record through the database's preset-info signal, on which the database
        writes the tag to the metadata file. */
    void connectToPreset (const vamba::presets::PresetDatabase& database, vamba::presets::PresetDatabase::PresetInfo* record);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The record the chooser edits; null until bound, and again once a rebuild of the list has
        made its row go (the tag buttons then do nothing). */
    vamba::presets::PresetDatabase::PresetInfo* preset = nullptr;
    /** Grey, yellow, orange, red, then the no-colour swatch. */
    std::array<ColourButton, numTagButtons + 1> buttons;
    /** The first four buttons, or all five. */
    std::span<ColourButton> activeButtons;
};
} // namespace vamba::gui::presets

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui::presets
{
class PresetsUIState;

/** The preset browser's panel, 1032 x 1032: the packs column on the left, the control bar over the
    preset list on the right, and, hidden until asked for, the pack chooser and the confirm panel.
    Every child lives in the browser state's component arena. Building it installs the browser
    state's confirm request and chosen-pack getter. */
class PresetBrowserWindow : public juce::Component
{
public:
    static constexpr int size = 1032;

    explicit PresetBrowserWindow (PresetsUIState& state);
    ~PresetBrowserWindow() override;

    void paint (juce::Graphics& g) override;
};
} // namespace vamba::gui::presets

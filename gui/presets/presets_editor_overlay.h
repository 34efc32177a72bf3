#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui::presets
{
class PresetsUIState;
class CustomPresetTooltip;

/** The dark veil over the editor's working area while the browser is open. It holds the browser
    window and the hover label that names the browser control under the mouse (polled every 200 ms
    while the veil shows and tooltips are on). A press on the veil, outside the window, closes the
    browser. Visible exactly while "is_showing_browser" is true. */
class PresetsEditorOverlay : public juce::Component,
                             public juce::Timer
{
public:
    static constexpr int hoverPollMs = 200;
    static inline const juce::Rectangle<int> windowBounds { 114, 10, 1032, 1032 };

    explicit PresetsEditorOverlay (PresetsUIState& state);
    ~PresetsEditorOverlay() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void timerCallback() override;

    /** Shows the hover label of `control` (by its component ID) next to it, or hides the label
        when the ID names no browser control. */
    void showHoverLabelFor (const juce::Component& control);

    /** Built in the browser state's arena, destroyed with it. */
    CustomPresetTooltip* tooltip = nullptr;
    PresetsUIState& state;
    juce::Component* window = nullptr;
};

/** The veil over the right part of the top strip while the browser is open; a press on it closes
    the browser. */
class PresetsEditorOverlayExtra : public juce::Component
{
public:
    explicit PresetsEditorOverlayExtra (PresetsUIState& state);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    PresetsUIState& state;
};
} // namespace vamba::gui::presets

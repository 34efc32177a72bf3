#pragma once

#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/context/context.h"
#include "gui/waveform_views/voice_previews.h"

namespace vamba::gui::presets
{
class PresetsUIState;
class PresetsEditorOverlay;
class PresetsEditorOverlayExtra;
} // namespace vamba::gui::presets

namespace vamba::gui
{
class Calibration_Section;

/** The whole editor on its fixed canvas of 1822 x 1098 design units: it builds the GUI context
    first, then every section in the context's component arena at its place, and paints the canvas
    beneath them (background, mixer background, corner mark, maker logo). A press anywhere in the
    editor is passed on through the context's `on_mouse_down`, so open pop-ups can close, and so is
    Escape through `on_escape`; other keys are passed on to the host. While it exists the processor measures its output level for the meter.
    Message thread. */
class Vamba_Editor : public juce::Component
{
public:
    static constexpr int canvas_width = 1822;
    static constexpr int canvas_height = 1098;

    Vamba_Editor (Vamba& processor, juce::AudioProcessorEditor& wrapper);
    /** Lowers the processor's editor-open flag first, then takes the context down with every section. */
    ~Vamba_Editor() override;

    void mouseDown (const juce::MouseEvent& event) override;
    /** The canvas, unless the wrapper has just put it on screen from its copy. */
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics&) override {}
    /** Escape closes the open pop-up menus; every other key, and Escape with none open, is passed on. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** The still canvas beneath the sections: background, mixer background while the mixer is
        shown, the resize corner's mark and the maker logo while no calibration page is open. */
    void paint_canvas (juce::Graphics& g);
    /** Names everything the canvas depends on besides its scale: equal keys, equal canvases. */
    uint64_t canvas_key() const;

    Context context;
    /** Built after the context and before the sections that draw and drag out the previews. */
    Voice_Previews voice_previews { context };

private:
    /** The browser is held apart, so the units that include this header do not parse its headers;
        the references below name it. */
    struct Browser;
    std::unique_ptr<Browser> browser;

public:
    /** The preset browser's controller, shared by every browser component and the top bar. */
    presets::PresetsUIState& presets_state;
    /** The preset browser's two veils; the first holds the browser window. */
    presets::PresetsEditorOverlay& presets_overlay;
    presets::PresetsEditorOverlayExtra& presets_overlay_extra;
    /** The calibration page: built hidden over the visualiser's place, it shows itself while a page is open. */
    Calibration_Section* calibration_section = nullptr;

    const juce::Image* background = nullptr;
    const juce::Image* mix_background = nullptr;
    std::unique_ptr<juce::Drawable> logo;
    /** Raised by the wrapper for the one paint pass in which it has drawn the canvas already. */
    bool canvas_painted_beneath = false;

private:
    JUCE_DECLARE_NON_COPYABLE (Vamba_Editor)
};
} // namespace vamba::gui

/*
 * Provides the veils shown while the browser flag is set. Both follow that flag through
 * follow_browser_value, and a press on either one clears it. The main veil also holds the browser
 * window and a hover label. A 200 ms timer runs only while the veil is visible and tooltips are
 * on. At each tick it finds the component under the mouse and looks up a label by that component's
 * ID. IDs with no entry hide the label.
 */
#include "gui/presets/presets_editor_overlay.h"

#include "gui/presets/custom_preset_tooltip.h"
#include "gui/presets/hover_label_places.h"
#include "gui/presets/preset_browser_window.h"
#include "gui/presets/presets_ui_state.h"
#include "gui/context/context.h"

namespace vamba::gui::presets
{
namespace
{
    const juce::Colour overlayVeilColour { 0x80000000 };

    // The veils are not hidden directly: clearing the flag reaches them through their connections.
    void close_browser (PresetsUIState& state)
    {
        state.isShowingBrowser.set (false);
    }

    void follow_browser_value (juce::Component& veil, PresetsUIState& state)
    {
        // The veil is captured by reference, so it must live as long as the state's connection
        // list.
        state.connections.append (state.isShowingBrowser.changeBroadcaster.connect ([&veil, &state] {
            veil.setVisible (state.isShowingBrowser.get());
        }));
    }
} // namespace

PresetsEditorOverlay::PresetsEditorOverlay (PresetsUIState& browserState)
    : state (browserState)
{
    setName ("PresetsEditorOverlay");

    // The window intercepts its own clicks, so only presses on the bare veil reach mouseDown.
    window = state.componentArena.allocate<PresetBrowserWindow> (state);
    addAndMakeVisible (window);
    window->setBounds (windowBounds);

    follow_browser_value (*this, state);

    // The tooltip is created last, which is why visibilityChanged checks it for null before use.
    tooltip = state.componentArena.allocate<CustomPresetTooltip>();
    addChildComponent (tooltip);

    // Toggling the tooltip setting reruns visibilityChanged, which starts or stops the poll.
    state.connections.append (state.context.show_tooltips->changeBroadcaster.connect ([this] { visibilityChanged(); }));
}

PresetsEditorOverlay::~PresetsEditorOverlay() = default;

void PresetsEditorOverlay::paint (juce::Graphics& g)
{
    g.fillAll (overlayVeilColour);
}

void PresetsEditorOverlay::mouseDown (const juce::MouseEvent&)
{
    close_browser (state);
}

void PresetsEditorOverlay::visibilityChanged()
{
    if (tooltip == nullptr)
        return;

    // The poll runs only while the veil shows and tooltips are on; in every other case the label
    // is cleared and the timer stopped.
    if (isVisible() && state.context.show_tooltips->get())
    {
        startTimer (hoverPollMs);
        return;
    }

    tooltip->text = {};
    tooltip->setVisible (false);
    stopTimer();
}

void PresetsEditorOverlay::timerCallback()
{
    if (! state.context.show_tooltips->get())
        return;

    // This can be any component on the desktop. One whose ID has no label simply hides the label.
    const auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    if (under == nullptr)
        return;

    showHoverLabelFor (*under);
}

void PresetsEditorOverlay::showHoverLabelFor (const juce::Component& control)
{
    // The lookup is by component ID, for example "presetImportB" given in the packs menu.
    const auto row = hoverLabelFor (control.getComponentID().toStdString());
    if (! row.has_value())
    {
        tooltip->setVisible (false);
        tooltip->text = {};
        return;
    }

    // The control's bounds are moved from its parent's space into the overlay's, where the label
    // is placed.
    const auto controlBounds = getLocalArea (control.getParentComponent(), control.getBoundsInParent());
    const auto labelBounds = hoverLabelBounds (*row, controlBounds);
    // The poll finds the same label again and again while the pointer rests: nothing to redraw.
    if (tooltip->isVisible() && tooltip->text == row->text && tooltip->getBounds() == juce::Rectangle<int> (labelBounds.getX(), labelBounds.getY(), row->width, hoverLabelHeight))
        return;
    tooltip->text = row->text;
    // Every label has the same height; only its width comes from the row.
    tooltip->setSize (row->width, hoverLabelHeight);
    tooltip->setTopLeftPosition (labelBounds.getPosition());
    tooltip->setVisible (true);
    tooltip->repaint();
}

PresetsEditorOverlayExtra::PresetsEditorOverlayExtra (PresetsUIState& browserState)
    : state (browserState)
{
    setName ("PresetsEditorOverlayExtra");
    // The extra veil has no window or label; it only follows the flag and closes on a press.
    follow_browser_value (*this, state);
}

void PresetsEditorOverlayExtra::paint (juce::Graphics& g)
{
    g.fillAll (overlayVeilColour);
}

void PresetsEditorOverlayExtra::mouseDown (const juce::MouseEvent&)
{
    close_browser (state);
}
} // namespace vamba::gui::presets

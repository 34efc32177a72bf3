#include "gui/presets/preset_browser_window.h"

#include "gui/context/context.h"
#include "gui/look/palette.h"
#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/pack_selector.h"
#include "gui/presets/preset_browser_control_bar.h"
#include "gui/presets/preset_list_menu.h"
#include "gui/presets/preset_packs_menu.h"
#include "gui/presets/presets_ui_state.h"

namespace vamba::gui::presets
{
namespace
{
    const juce::Rectangle<float> controlBarBounds { 220.0f, 4.0f, 808.0f, 56.0f };
    const juce::Rectangle<float> packsMenuBounds { 4.0f, 4.0f, 216.0f, 1010.0f };
    const juce::Rectangle<float> listMenuBounds { 220.0f, 60.0f, 808.0f, 954.0f };
    /** The panel laid out for the texts it holds now; the pack chooser leaves its box uncovered. */
    void fitPanel (ConfirmCancelPanel& panel, PackSelectionView& packView)
    {
        panel.fitToText();
        packView.setBounds (panel.getBounds().withTrimmedTop (panel.boxBottom()));
    }

    /** Fills the confirm panel from a request and shows it; the pack chooser comes up under the box
        when the request asks for a pack. A new request takes over the panel: the callback of the
        one it replaces is never called. */
    void showRequest (ConfirmCancelPanel& panel, PackSelectionView& packView, const PresetsUIState::ConfirmCancelSetup& request,
                      PresetsUIState::ConfirmCancelCallback callback)
    {
        panel.title = request.title;
        panel.message = request.message;
        panel.note = request.note;
        panel.textField.setText (request.text, false);

        panel.textField.setVisible (request.showTextInput);
        panel.cancelButton.setVisible (request.showCancel);
        panel.confirmButton.setVisible (request.showConfirm);

        if (request.showPackChoice && request.owner != nullptr)
        {
            panel.packConnection = request.owner->packSelected.connect ([&panel, &packView] (const PresetsUIState::PackInfo& pack) {
                panel.message = juce::String::fromUTF8 (pack.name.data(), static_cast<int> (pack.name.size()));
                fitPanel (panel, packView);
            });
        }
        else
        {
            panel.packConnection.disconnect();
        }

        fitPanel (panel, packView);

        if (request.showPackChoice && request.owner != nullptr)
        {
            packView.selector.setupCells (*request.owner);
            // The second line and the selected card name one pack, the one a confirm saves to.
            packView.selector.selectFolder (request.packFolder);
            const auto* chosen = packView.selector.chosenPack();
            panel.message = chosen != nullptr ? juce::String::fromUTF8 (chosen->name.data(), static_cast<int> (chosen->name.size())) : juce::String {};
            fitPanel (panel, packView);
            packView.toFront (false);
            packView.setVisible (true);
        }

        panel.onCancel = [&panel, &packView, onCancel = request.onCancel] {
            panel.setVisible (false);
            packView.setVisible (false);
            if (onCancel)
                onCancel();
        };

        if (request.showConfirm)
        {
            panel.confirmButton.onClick = [&panel, &packView, callback = std::move (callback)] {
                // The callback may put up the next request, which replaces this very action: the
                // answer and the callback are copied out before anything of this closure is gone.
                auto run = callback;
                auto* answeringPanel = &panel;
                const PresetsUIState::ConfirmCancelReturn answer { panel.textField.getText().toStdString(), answeringPanel };
                answeringPanel->setVisible (false);
                packView.setVisible (false);
                run (answer);
            };
            panel.setVisible (true);
            panel.takeFocus();
        }
        else
        {
            // A notice: its requester gets the (empty) answer at once and hides the panel itself.
            panel.setVisible (true);
            panel.takeFocus();
            callback ({ panel.textField.getText().toStdString(), &panel });
        }
    }
} // namespace

PresetBrowserWindow::PresetBrowserWindow (PresetsUIState& state)
{
    auto& arena = state.componentArena;

    auto* controlBar = arena.allocate<PresetBrowserControlBar> (state, controlBarBounds);
    addAndMakeVisible (controlBar);

    auto* packsMenu = arena.allocate<PresetPacksMenu> (state, packsMenuBounds);
    addAndMakeVisible (packsMenu);

    auto* listMenu = arena.allocate<PresetListMenu> (state, listMenuBounds);
    addAndMakeVisible (listMenu);
    listMenu->onPreviousPreset = [controlBar] {
        if (controlBar->onPreviousPreset)
            controlBar->onPreviousPreset();
    };
    listMenu->onNextPreset = [controlBar] {
        if (controlBar->onNextPreset)
            controlBar->onNextPreset();
    };

    auto* packView = arena.allocate<PackSelectionView>();
    addChildComponent (packView);
    packView->selector.setupCells (state);

    auto* confirmPanel = arena.allocate<ConfirmCancelPanel>();
    confirmPanel->setBounds (listMenu->getBounds());
    addChildComponent (confirmPanel);
    fitPanel (*confirmPanel, *packView);

    state.showConfirmCancel = [confirmPanel, packView] (const PresetsUIState::ConfirmCancelSetup& request,
                                                        PresetsUIState::ConfirmCancelCallback callback) {
        showRequest (*confirmPanel, *packView, request, std::move (callback));
    };
    state.getChosenPack = [packView] { return packView->selector.chosenPack(); };
    state.setBusy = [this] (bool busy) { setEnabled (! busy); };
    // Escape answers an open question with cancel, else closes the browser.
    state.connections += state.context.on_escape.connect ([&state, confirmPanel] (bool& closed) {
        if (! state.isShowingBrowser.get())
            return;
        if (! (confirmPanel->isShowing() && confirmPanel->cancel()))
            state.isShowingBrowser = false;
        closed = true;
    });
    state.connections += state.databaseChanged.connect ([packView, &state] { packView->selector.followRescan (state); });
}

PresetBrowserWindow::~PresetBrowserWindow() = default;

void PresetBrowserWindow::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (juce::jmax (getWidth() - 4, 0));
    const auto h = static_cast<float> (juce::jmax (getHeight() - 24, 0));
    const auto frame = juce::Rectangle<float> (2.0f, 2.0f, w, h);
    constexpr float lineThickness = 2.0f;

    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (frame, 8.0f);

    g.setColour (colours::presetsOutlineGreyColour);
    g.drawLine (2.0f, 60.0f, w + 2.0f, 60.0f, lineThickness);
    g.drawLine (220.0f, 2.0f, 220.0f, h + 2.0f, lineThickness);
    g.drawRoundedRectangle (frame, 12.0f, 8.0f);
}
} // namespace vamba::gui::presets

/*
 * Adapts the browser state to the preset library's PackServices. Every callback captures the state
 * by reference, so the services must not outlive it. Questions go to the state's confirm/cancel
 * panel; background work goes to its packWork runner, with the busy flag raised around it; rescans
 * and pack selection go straight to the state and its database.
 */
#include "gui/presets/pack_services.h"

#include "gui/presets/confirm_cancel_panel.h"
#include "gui/presets/presets_ui_state.h"

namespace vamba::gui::presets
{
namespace
{
    PresetsUIState::ConfirmCancelSetup setup_of (PresetsUIState& state, const vamba::presets::PackRequest& request)
    {
        PresetsUIState::ConfirmCancelSetup setup;
        setup.owner = &state;
        setup.title = request.title;
        setup.message = request.text;
        setup.showTextInput = request.show_text_input;
        setup.showCancel = request.show_cancel;
        setup.showConfirm = request.show_confirm;
        return setup;
    }
} // namespace

vamba::presets::PackServices packServicesFor (PresetsUIState& state)
{
    vamba::presets::PackServices services;

    services.ask = [&state] (vamba::presets::PackRequest request) {
        // With no panel hooked up, the request is dropped and neither of its callbacks ever runs.
        if (! state.showConfirmCancel)
            return;

        auto setup = setup_of (state, request);
        if (request.on_cancel)
        {
            // The panel hides itself after its cancel action: what comes next (another question)
            // is shown once it has.
            setup.onCancel = [onCancel = std::move (request.on_cancel), alive = std::weak_ptr<const bool> (state.alive)] {
                juce::MessageManager::callAsync ([onCancel, alive] {
                    if (! alive.expired())
                        onCancel();
                });
            };
        }
        // The answer's text reaches the operation converted from UTF-8, along with a function it
        // can call to hide the panel when it is done.
        state.showConfirmCancel (setup, [onConfirm = std::move (request.on_confirm)] (const PresetsUIState::ConfirmCancelReturn& answer) {
            if (! onConfirm)
                return;

            // The export hides the panel later, when its folder chooser closes; the panel may be
            // gone by then.
            juce::Component::SafePointer<juce::Component> panel { answer.panel };
            // A SafePointer turns null when its component is deleted, so calling hide after the
            // panel is gone does nothing.
            onConfirm ({ juce::String::fromUTF8 (answer.text.data(), (int) answer.text.size()),
                         [panel] {
                             if (panel != nullptr)
                                 panel->setVisible (false);
                         } });
        });
    };
    // A chooser set in the state takes the place of the native one.
    services.choose = state.chooseFiles ? state.chooseFiles : vamba::presets::native_file_chooser (state.fileChooser, state.parent);
    services.rescan = [&state] { state.reloadDatabase(); };
    services.rescan_with = [&state] (vamba::presets::CatalogueSnapshot snapshot) { state.database->apply_catalogue (std::move (snapshot)); };
    services.database = &state.database.get();
    services.pack_selected = [&state] (const vamba::presets::PresetDatabase::PackInfo& pack) { state.packSelected (pack); };
    services.run_in_background = [&state] (vamba::presets::StoppableWork work, std::function<void (const juce::Result&)> done) {
        if (state.setBusy)
            state.setBusy (true);
        // The result comes back on the message thread, and only while the controller (which owns
        // and joins the worker) exists.
        const auto started = state.packWork.start (std::move (work), [&state, done] (const juce::Result& result) {
            if (state.setBusy)
                state.setBusy (false);
            done (result);
        });
        // When the runner refuses, the busy flag goes down at once and done runs right away with a
        // failure, before run_in_background returns.
        if (! started)
        {
            if (state.setBusy)
                state.setBusy (false);
            done (juce::Result::fail ("another pack operation is still running"));
        }
    };
    return services;
}
} // namespace vamba::gui::presets

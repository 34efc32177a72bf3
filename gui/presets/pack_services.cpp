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
        if (! state.showConfirmCancel)
            return;

        state.showConfirmCancel (setup_of (state, request), [onConfirm = std::move (request.on_confirm)] (const PresetsUIState::ConfirmCancelReturn& answer) {
            if (! onConfirm)
                return;

            // The export hides the panel later, when its folder chooser closes; the panel may be
            // gone by then.
            juce::Component::SafePointer<juce::Component> panel { answer.panel };
            onConfirm ({ juce::String::fromUTF8 (answer.text.data(), (int) answer.text.size()),
                         [panel] {
                             if (panel != nullptr)
                                 panel->setVisible (false);
                         } });
        });
    };
    services.choose = vamba::presets::native_file_chooser (state.fileChooser, state.parent);
    services.rescan = [&state] { state.reloadDatabase(); };
    services.database = &state.database.get();
    services.pack_selected = [&state] (const vamba::presets::PresetDatabase::PackInfo& pack) { state.packSelected (pack); };
    services.run_in_background = [&state, alive = std::weak_ptr<const bool> (state.alive)] (std::function<juce::Result()> work,
                                                                                             std::function<void (const juce::Result&)> done) {
        if (state.setBusy)
            state.setBusy (true);
        const auto launched = juce::Thread::launch ([work = std::move (work), done, alive, &state] {
            const auto result = work();
            // Back on the message thread, where the controller is destroyed too: checking that it
            // is alive and using it cannot race.
            juce::MessageManager::callAsync ([done, result, alive, &state] {
                if (alive.expired())
                    return;
                if (state.setBusy)
                    state.setBusy (false);
                done (result);
            });
        });
        if (! launched)
        {
            if (state.setBusy)
                state.setBusy (false);
            done (juce::Result::fail ("no thread could be started for the work"));
        }
    };
    return services;
}
} // namespace vamba::gui::presets

#include "gui/presets/pack_services.h"

#include "gui/presets/confirm_panel.h"
#include "gui/presets/presets_ui_state.h"

namespace vamba::gui::presets
{
vamba::presets::PackServices packServicesFor (PresetsUIState& state)
{
    vamba::presets::PackServices services;

    services.ask = [&state] (vamba::presets::PackRequest request)
    {
        if (! state.showConfirmCancel)
            return;
        const PresetsUIState::ConfirmCancelSetup setup { &state, request.title, request.text, request.show_text_input, request.show_cancel, request.show_confirm, false };
        state.showConfirmCancel (setup,
                                 [onConfirm = std::move (request.on_confirm)] (const PresetsUIState::ConfirmCancelReturn& answer)
                                 {
                                     if (! onConfirm)
                                         return;
                                     auto* panel = answer.panel;
                                     onConfirm ({ juce::String::fromUTF8 (answer.text.data(), (int) answer.text.size()),
                                                  [panel]
                                                  {
                                                      if (panel != nullptr)
                                                          panel->setVisible (false);
                                                  } });
                                 });
    };
    services.choose = vamba::presets::native_file_chooser (state.fileChooser, state.parent);
    services.rescan = [&state] { state.reloadDatabase(); };
    services.database = &state.database.get();
    services.pack_selected = [&state] (const vamba::presets::PresetDatabase::PackInfo& pack) { state.packSelected (pack); };
    return services;
}
} // namespace vamba::gui::presets

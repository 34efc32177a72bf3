#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/icon_button.h"
#include "gui/sections/top_bar/exit_solo_button.h"
#include "gui/sections/top_bar/midi_button.h"
#include "gui/sections/top_bar/presets_bar.h"
#include "gui/sections/menus/settings_menu.h"

namespace vamba::gui
{
class Context;

/** The strip across the top of the editor: settings, MIDI-notes overview, the presets bar, "exit
    solo" while a voice is soloed, randomise-all and the two-step reset-all. It draws nothing: the
    strip's look is the editor's background. Message thread. */
class Top_Bar : public juce::Component
{
public:
    /** The presets bar shows and drives the preset browser through `presets_state`. */
    Top_Bar (Context& context, presets::PresetsUIState& presets_state);
    ~Top_Bar() override;

    void resized() override;

    Context& context;
    Icon_Button settings_button;
    Settings_Menu settings_menu;
    Midi_Button midi_button;
    Icon_Button reset_button;
    Icon_Button confirm_button;
    Icon_Button random_button;
    Exit_Solo_Button exit_solo_button;
    Presets_Bar presets_bar;

private:
    void toggle_settings_menu();
    void toggle_midi_mode();
    void randomise_all();
    void ask_for_confirmation();
    void show_reset_icon();
    void reset_all();
    void update_exit_solo();

    /** Whether the mixer view was open when the overview was switched on: switching it off with
        the button goes back there. */
    bool remembered_mix_mode = false;
};
} // namespace vamba::gui

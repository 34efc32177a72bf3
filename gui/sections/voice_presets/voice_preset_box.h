#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/params/voice.h"

namespace vamba::presets
{
class VoicePresets;
}

namespace vamba::gui
{
class Context;
class Icon_Button;
class Voice_Preset_Menu;
class Voice_Preset_Save_Dialog;

/** The strip on the mix page with the name of the voice preset loaded into the edited voice,
    previous and next arrows, the button that opens the voice-preset menu (a close button in its
    place while the menu is open) and the button that opens the save dialog. The menu and the
    dialog are shown one at a time and close on a press anywhere else in the editor. Message thread. */
class Voice_Preset_Box : public juce::Component
{
public:
    /** Builds its buttons in the context's arena and wires the menu's list to the edited voice,
        its label to "voice_preset_states" and the popups to presses elsewhere. */
    Voice_Preset_Box (Context& context, vamba::presets::VoicePresets& voice_presets, Voice_Preset_Menu& menu, Voice_Preset_Save_Dialog& save_dialog);

    /** The label: the voice's "voice_preset_states" entry in lower case, or its mixer name when empty. */
    void update_label();

    /** The edited voice changed: take it, close the popups, show its preset's name. */
    void set_voice (Voice voice);

    /** Hides the dialog and the menu; the menu button comes back in place of the close button. */
    void close_popups();

    void paint (juce::Graphics& g) override;
    void resized() override;

    Context& context;
    vamba::presets::VoicePresets& voice_presets;
    Voice_Preset_Menu& menu;
    Voice_Preset_Save_Dialog& save_dialog;
    juce::String label;
    Voice voice = Voice::Kick_A;

    Icon_Button* menu_button = nullptr;
    Icon_Button* close_button = nullptr;
    Icon_Button* save_button = nullptr;
    Icon_Button* previous_button = nullptr;
    Icon_Button* next_button = nullptr;

private:
    void open_menu();
    /** The save button opens the dialog, or closes it when it is open. */
    void save_clicked();
    /** A press anywhere in the editor: outside the popups and their two buttons it closes them. */
    void pressed_somewhere (const juce::Component* pressed);
};
} // namespace vamba::gui

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui
{
class Context;
class Rotary_Slider;
class Letter_Button;
class Duck_Menu;
class Duck_Menu_Button;
class Voice_Preset_Box;
class Voice_Preset_Menu;
class Voice_Preset_Save_Dialog;
class Voice_Previews;

/** The edit section's third page: how the edited voice sits in the mix. Pan, level and ducking
    knobs, solo and mute, the ducking menu with its button, the voice-preset controls and the
    button from which the voice is dragged out as a rendered file. Built once in the component
    arena and rebound whenever the edited voice changes. Message thread. */
class Mix_Edit_Section : public juce::Component
{
public:
    class Drag_Drop_Button;

    /** Builds every control unbound; the edit section's first voice change binds them. The duck
        menu goes onto the root editor, hidden, so it can cover the sections above the page. The
        drag-out renders with the voice copies of `previews`. */
    Mix_Edit_Section (Context& context, Voice_Previews& previews);
    ~Mix_Edit_Section() override;

    /** Binds every control to the mixer strip of the voice edited now and recolours them. */
    void edit_voice_changed();

    void paint (juce::Graphics& g) override;
    void resized() override;

    Context& context;
    Rotary_Slider* pan_knob = nullptr;
    Rotary_Slider* level_knob = nullptr;
    Rotary_Slider* duck_knob = nullptr;
    Letter_Button* solo_button = nullptr;
    Letter_Button* mute_button = nullptr;
    Duck_Menu* duck_menu = nullptr;
    Duck_Menu_Button* duck_menu_button = nullptr;
    /** The menu and the dialog start hidden; the box shows one at a time over the page. */
    Voice_Preset_Menu* voice_preset_menu = nullptr;
    Voice_Preset_Save_Dialog* voice_preset_save_dialog = nullptr;
    Voice_Preset_Box* voice_preset_box = nullptr;
    Drag_Drop_Button* drag_button = nullptr;

private:
    /** After the solo button has toggled and written the solo. */
    void solo_clicked();

    JUCE_DECLARE_NON_COPYABLE (Mix_Edit_Section)
};
} // namespace vamba::gui

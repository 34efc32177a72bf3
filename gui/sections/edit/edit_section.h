#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui
{
class Context;
class Synth_Edit_Section;
class Effects_Edit_Section;
class Mix_Edit_Section;
class Voice_Previews;

/** The band below the pads that edits the selected voice: the synthesis, effects and mix pages side
    by side, all shown at once. It owns no parameters: whenever "edit_voice" or the pitch-snap bits
    "voice_pitch_states" change it rebinds every control of the three pages to the edited voice,
    in the order synthesis, effects, mix. Message thread. */
class Edit_Section : public juce::Component
{
public:
    Edit_Section (Context& context, Voice_Previews& previews);
    ~Edit_Section() override;

    /** Brings every page to the voice in "edit_voice". */
    void edit_voice_changed();

    void resized() override;

    Context& context;
    Synth_Edit_Section* synth_page = nullptr;
    Effects_Edit_Section* effects_page = nullptr;
    Mix_Edit_Section* mix_page = nullptr;
};
} // namespace vamba::gui

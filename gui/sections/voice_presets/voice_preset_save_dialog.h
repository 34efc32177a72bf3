#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/icon_button.h"

namespace vamba::presets
{
class VoicePresets;
}

namespace vamba::gui
{
class Control_Context;

/** Asks for the name of a new voice preset of the edited voice (typed text is lower-cased) and
    asks again before overwriting one. A name that would not make a file directly in the voice's
    folder, a write-protected file and a write that fails are refused: the dialog stays open with
    the reason under the field. It also shows the voice-preset controls' notices (a preset that
    could not be loaded or deleted), which confirm or close dismiss. Built hidden by the mix page.
    Message thread. */
class Voice_Preset_Save_Dialog : public juce::Component
{
public:
    /** Lower-cases all input; no length or character limit. */
    struct Name_Input_Filter : juce::TextEditor::InputFilter
    {
        juce::String filterNewText (juce::TextEditor&, const juce::String& newInput) override { return newInput.toLowerCase(); }
    };

    Voice_Preset_Save_Dialog (Control_Context& context, vamba::presets::VoicePresets& voice_presets);
    ~Voice_Preset_Save_Dialog() override;

    /** Shows the dialog with an empty name and no pending question, in front, with the name field
        focused and its text selected, so typing goes there at once. */
    void open();

    /** The confirm button and the Return key: saves under the typed name, or first asks whether
        to overwrite an existing file; on a notice, closes the dialog. */
    void attempt_to_save_preset();

    /** Shows a notice in the dialog's place: the title, and the reason under it. */
    void show_notice (const juce::String& title, const juce::String& reason);

    /** While the overwrite question shows (the dialog holds the focus): Return confirms it, Escape
        closes the dialog. In the name field the field's own Return and Escape do the same. */
    bool keyPressed (const juce::KeyPress& key) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    Control_Context& context;
    vamba::presets::VoicePresets& voice_presets;
    Icon_Button confirm_button;
    Icon_Button close_button;
    juce::TextEditor name_editor;
    Name_Input_Filter name_filter;
    /** Full path of the file whose overwrite waits for a second confirm; empty when none does. */
    juce::String pending_overwrite;
    /** Why the last name or save was refused, under the field; empty for none. */
    juce::String note;
    /** The title of the notice shown instead of the name question; empty when none is. */
    juce::String notice_title;

private:
    /** Keeps the dialog open on the name question with the reason under the field. */
    void refuse (const juce::String& reason);
};
} // namespace vamba::gui

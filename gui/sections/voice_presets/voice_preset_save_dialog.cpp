#include "gui/sections/voice_presets/voice_preset_save_dialog.h"

#include "gui/controls/control_context.h"
#include "gui/look/palette.h"
#include "presets/user_files.h"
#include "presets/voice_presets.h"

namespace vamba::gui
{
namespace
{
    const juce::Colour& voice_preset_save_dialog_panel_fill = colours::popupFillColour;
    const juce::Colour& voice_preset_save_dialog_text_colour = colours::panelTextColour;
    const juce::Colour editor_fill { 0xCC000000u };
    const juce::Colour highlight { 0x80909399u };
    const juce::Colour caret { 0xFF909399u };
    const juce::Colour empty_text = colours::panelTextColour.withAlpha ((juce::uint8) 0x99);
    constexpr float voice_preset_save_dialog_text_height = 28.0f;
    // A refusal's reason: the warm red the browser's confirm panel uses for its notes.
    const juce::Colour voice_preset_note_colour { 0xFFFF6B5Bu };
    constexpr float voice_preset_note_text_height = 22.0f;

    const juce::Rectangle<int> prompt_area { 0, 20, 411, 28 };
    const juce::Rectangle<int> question_area { 0, 20, 411, 56 };
    const juce::Rectangle<int> name_editor_place { 30, 60, 345, 35 };
    const juce::Rectangle<int> confirm_place { 322, 106, 21, 21 };
    const juce::Rectangle<int> close_place { 352, 109, 17, 17 };
    // Under the buttons, wrapped at spaces: a reason is never cut off.
    const juce::Rectangle<int> voice_preset_note_area { 10, 135, 391, 84 };
    constexpr int voice_preset_note_lines = 3;
} // namespace

Voice_Preset_Save_Dialog::Voice_Preset_Save_Dialog (Control_Context& c, vamba::presets::VoicePresets& presets)
    : juce::Component ("Voice_Preset_Save_Dialog"),
      context (c),
      voice_presets (presets),
      confirm_button (c, "Vamba_Icon_Check.svg"),
      close_button (c, "Vamba_Icon_Close.svg")
{
    confirm_button.setName ("Voice_Preset_Save_Confirm");
    close_button.setName ("Voice_Preset_Save_Close");
    name_editor.setName ("Voice_Preset_Name");
    addAndMakeVisible (confirm_button);
    addAndMakeVisible (close_button);
    addAndMakeVisible (name_editor);

    name_editor.setMultiLine (false);
    name_editor.setJustification (juce::Justification::centred);
    name_editor.setInputFilter (&name_filter, false);
    name_editor.setColour (juce::TextEditor::backgroundColourId, editor_fill);
    name_editor.setColour (juce::TextEditor::outlineColourId, editor_fill);
    name_editor.setColour (juce::TextEditor::focusedOutlineColourId, editor_fill);
    name_editor.setColour (juce::TextEditor::textColourId, voice_preset_save_dialog_text_colour);
    name_editor.setColour (juce::TextEditor::highlightedTextColourId, voice_preset_save_dialog_text_colour);
    name_editor.setColour (juce::TextEditor::highlightColourId, highlight);
    name_editor.setColour (juce::CaretComponent::caretColourId, caret);
    name_editor.setTextToShowWhenEmpty ("type here...", empty_text);
    name_editor.onReturnKey = [this] { attempt_to_save_preset(); };
    name_editor.onEscapeKey = [this] { setVisible (false); };
    // Keys of the overwrite question, while the field is hidden.
    setWantsKeyboardFocus (true);

    confirm_button.onClick = [this] { attempt_to_save_preset(); };
    // The question stays pending until the dialog is opened again.
    close_button.onClick = [this] { setVisible (false); };
}

Voice_Preset_Save_Dialog::~Voice_Preset_Save_Dialog()
{
    name_editor.setInputFilter (nullptr, false);
}

void Voice_Preset_Save_Dialog::open()
{
    pending_overwrite.clear();
    note.clear();
    notice_title.clear();
    name_editor.setVisible (true);
    // Quietly: a change sent through the field's value arrives later, puts this empty text
    // back and so drops whatever was typed meanwhile.
    name_editor.setText ({}, false);
    setVisible (true);
    toFront (false);
    repaint();
    name_editor.grabKeyboardFocus();
    name_editor.selectAll();
}

bool Voice_Preset_Save_Dialog::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        attempt_to_save_preset();
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        setVisible (false);
        return true;
    }
    return false;
}

void Voice_Preset_Save_Dialog::show_notice (const juce::String& title, const juce::String& reason)
{
    pending_overwrite.clear();
    notice_title = title;
    note = reason;
    name_editor.setVisible (false);
    setVisible (true);
    toFront (false);
    repaint();
    grabKeyboardFocus();
}

void Voice_Preset_Save_Dialog::attempt_to_save_preset()
{
    if (notice_title.isNotEmpty())
    {
        setVisible (false);
        return;
    }

    const auto typed = name_editor.getText();
    const auto voice = context.edit_voice->get();
    // A name that would leave the voice's folder, hide the file or name none is refused; the
    // dialog stays open and says why under the field.
    const auto file = typed.isEmpty() ? std::nullopt : voice_presets.file_for_name (voice, typed);
    if (! file)
    {
        refuse (vamba::presets::VoicePresets::name_refusal (typed));
        return;
    }
    // Asking to overwrite a file that will not be replaced would be a question without an answer.
    if (vamba::presets::is_write_protected (*file))
    {
        refuse (file->getFileNameWithoutExtension() + " is write-protected");
        return;
    }

    if (file->existsAsFile() && pending_overwrite.isEmpty())
    {
        note.clear();
        pending_overwrite = file->getFullPathName();
        name_editor.setVisible (false);
        grabKeyboardFocus();
        repaint();
        return;
    }

    // A failed write keeps the dialog open with its reason: nothing was saved.
    if (const auto saved = voice_presets.save_preset (voice, *file); saved.failed())
    {
        refuse ("Can't save: " + saved.getErrorMessage());
        return;
    }
    setVisible (false);
}

void Voice_Preset_Save_Dialog::refuse (const juce::String& reason)
{
    note = reason;
    // Back to the name question (from an overwrite question too), the name kept for correcting.
    pending_overwrite.clear();
    name_editor.setVisible (true);
    repaint();
    name_editor.grabKeyboardFocus();
}

void Voice_Preset_Save_Dialog::paint (juce::Graphics& g)
{
    g.fillAll (voice_preset_save_dialog_panel_fill);
    g.setColour (voice_preset_save_dialog_text_colour);
    g.setFont (context.font.withHeight (voice_preset_save_dialog_text_height));
    if (notice_title.isNotEmpty())
        // Wrapped onto a second line rather than squeezed: a long preset name stays readable.
        g.drawFittedText (notice_title, question_area, juce::Justification::centred, 2, 1.0f);
    else if (pending_overwrite.isEmpty())
        g.drawText ("Please name your preset", prompt_area, juce::Justification::centred, true);
    else
        g.drawFittedText ("are you sure you want to overwrite\n\"" + name_editor.getText() + "\"?", question_area, juce::Justification::centred, 2);

    if (note.isNotEmpty())
    {
        g.setColour (voice_preset_note_colour);
        g.setFont (context.font.withHeight (voice_preset_note_text_height));
        g.drawFittedText (note, voice_preset_note_area, juce::Justification::centredTop, voice_preset_note_lines, 1.0f);
    }
}

void Voice_Preset_Save_Dialog::resized()
{
    name_editor.setBounds (name_editor_place);
    name_editor.applyFontToAllText (context.font.withHeight (voice_preset_save_dialog_text_height));
    confirm_button.setBounds (confirm_place);
    close_button.setBounds (close_place);
}
} // namespace vamba::gui

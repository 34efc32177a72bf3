#pragma once

#include <functional>

#include <juce_core/juce_core.h>

namespace juce
{
class RangedAudioParameter;
}

namespace chowdsp
{
class FloatParameter;
}

namespace vamba::gui
{
class Control_Context;

/** True for the tuning parameters whose sliders carry the notes/Hz switch. */
bool is_pitch_parameter (const Control_Context& context, const juce::RangedAudioParameter& parameter);

/** True while the edited voice's pitch snaps to semitones: its bit of "voice_pitch_states". */
bool edit_voice_shows_notes (const Control_Context& context);

/** Flips the edited voice's bit of "voice_pitch_states"; its change signal fires. */
void toggle_edit_voice_notes (Control_Context& context);

/** The name of the nearest MIDI note to `hz` with sharps and octave number, middle C (60) being
    "C4"; empty outside notes 0 to 127. */
juce::String note_text_for_frequency (double hz);

/** What a slider bound to `parameter` shows as its value: the note of the parameter's frequency
    mapping when `as_note`, else the parameter's own text (no length limit). */
std::function<juce::String (double)> value_text_function (chowdsp::FloatParameter& parameter, bool as_note);
} // namespace vamba::gui

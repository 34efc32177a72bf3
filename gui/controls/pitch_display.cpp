/*
 * Connects the slider code to the notes/Hz display: it tells which parameters are pitches, keeps
 * one bit per voice in the state for "show notes", and builds the text a slider prints, either a
 * note name from the frequency mapping or the parameter's own text.
 */
#include "gui/controls/pitch_display.h"

#include <cmath>

#include "core/state.h"
#include "framework/unit_parameters.h"
#include "gui/controls/control_context.h"

namespace vamba::gui
{
namespace
{
    // Bit n stands for voice n, which holds only for voice indices 0 to 31; a shift of 32 or more
    // is undefined.
    uint32_t edit_voice_bit (const Control_Context& context)
    {
        return 1u << static_cast<uint32_t> (context.edit_voice->get());
    }
} // namespace

bool is_pitch_parameter (const Control_Context& context, const juce::RangedAudioParameter& parameter)
{
    const auto id = std::string_view { parameter.paramID.toRawUTF8(), parameter.paramID.getNumBytesAsUTF8() };
    // Empty entries are skipped, so an empty id never counts as a pitch.
    for (const auto pitch_id : context.state.note_display_ids)
        if (! pitch_id.empty() && pitch_id == id)
            return true;
    return false;
}

bool edit_voice_shows_notes (const Control_Context& context)
{
    const auto& states = context.state.nonParams.voice_pitch_states;
    return (states.get() & edit_voice_bit (context)) != 0;
}

void toggle_edit_voice_notes (Control_Context& context)
{
    auto& states = context.state.nonParams.voice_pitch_states;
    // XOR flips only this voice's bit: states 0b0101 with voice 1 become 0b0111.
    states.set (states.get() ^ edit_voice_bit (context));
}

juce::String note_text_for_frequency (double hz)
{
    static constexpr const char* names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // The small offset keeps a pitch that lands exactly between two notes (or a hair below, by
    // rounding) on the upper one.
    const auto note = std::round (12.0 * std::log2 (hz / 440.0) + 69.0 + 1.5e-8);
    // The negated test also rejects NaN: a zero hz gives -inf and a negative one gives NaN, and
    // both fail here.
    if (! (note >= 0.0 && note <= 127.0))
        return {};

    const auto n = static_cast<int> (note);
    // For 440 Hz the note is 69, names[9] is "A" and 69 / 12 - 1 is 4, which gives "A4".
    return juce::String (names[n % 12]) + juce::String (n / 12 - 1);
}

std::function<juce::String (double)> value_text_function (chowdsp::FloatParameter& parameter, bool as_note)
{
    // Only parameters derived from FloatParameterBase with a to_frequency mapping can show notes.
    auto* with_hz = dynamic_cast<FloatParameterBase*> (&parameter);
    if (as_note && with_hz != nullptr && with_hz->to_frequency)
        return [with_hz] (double value) { return note_text_for_frequency (with_hz->to_frequency (value)); };

    auto& as_ranged = static_cast<juce::RangedAudioParameter&> (parameter);
    // The lambda holds a reference, so it must not outlive the parameter.
    return [&as_ranged] (double value) { return as_ranged.getText (as_ranged.convertTo0to1 (static_cast<float> (value)), 0); };
}
} // namespace vamba::gui

#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include "dsp/params/voice.h"
#include "framework/state_value.h"
#include "platform/signals.h"

namespace vamba::state
{
/** "editor_size": the editor's scale. A saved size outside what the editor can show is brought into
    its range (one that is not finite becomes the default) rather than reach the window: a window
    size is no reason to throw away the project's sound. */
class EditorSizeValue : public chowdsp::StateValue<double>
{
public:
    static constexpr double minimum = 364.0 / 1822.0;
    static constexpr double maximum = 1.0;
    static constexpr double default_size = 0.633;

    EditorSizeValue() : chowdsp::StateValue<double> ("editor_size", default_size) {}
    using chowdsp::StateValue<double>::operator=;

    /** Clamps into [minimum, maximum]; a value that is no number throws the JSON library's type error. */
    void deserialize_json (const nlohmann::json& j) override;

    /** A scale the editor can show: clamped into [minimum, maximum], the default when not finite. */
    static double brought_into_range (double size) noexcept;
};

/** "edit_voice": the voice the editor shows. A saved number that names no voice is brought to the
    nearest voice rather than index past the voices or throw away the rest of the state. */
class EditVoiceValue : public chowdsp::StateValue<Voice>
{
public:
    EditVoiceValue() : chowdsp::StateValue<Voice> ("edit_voice", Voice::Kick_A) {}
    using chowdsp::StateValue<Voice>::operator=;

    /** Cuts a number toward zero and clamps it into 0..17; a value that is no number throws the JSON
        library's type error. */
    void deserialize_json (const nlohmann::json& j) override;
};

/** "preset_state": the loaded preset's document. Its default is the initial preset, read when the
    state is built; a state built before the program wrote a missing initial preset (the first start
    on a machine) reads it at its first reset instead, so a reset gives the initial preset then too. */
class PresetStateValue : public chowdsp::StateValue<nlohmann::json>
{
public:
    PresetStateValue();
    using chowdsp::StateValue<nlohmann::json>::operator=;

    void reset() override;

private:
    nlohmann::json initialPreset;
};

/** The values that travel with the host's project besides the parameters, and the flags the
    editor and the preset library keep beside them. Message thread, except the two atomics. */
class ExtraState : public chowdsp::NonParamState
{
public:
    ExtraState();
    ~ExtraState() override;

    /** Raised (release) by the editor while it is open; the audio thread reads it with acquire. Not saved. */
    std::atomic<bool> editor_open { false };

    EditorSizeValue editor_size;
    EditVoiceValue edit_voice;
    /** Named and signalled, but never saved, loaded or reset with the state. */
    chowdsp::StateValue<bool> export_with_fx { "export_with_fx", true };
    /** Bit v set: voice v snaps its pitch to semitones. Read by the audio thread. */
    chowdsp::StateValue<std::atomic<uint32_t>> voice_pitch_states { "voice_pitch_states", 0u };
    /** The loaded preset's document; by default the initial preset, or null without one. */
    PresetStateValue preset_state;
    /** Per pack name an object with "is_active". */
    chowdsp::StateValue<nlohmann::json> preset_packs_state { "preset_packs_state", nullptr };
    chowdsp::StateValue<bool> preset_dirty_state { "preset_dirty_state", false };
    /** The preset library's unsaved-changes listeners; they end with the state. Not saved. */
    rocket::scoped_connection_container listener_connections;
    /** Raised while a state or preset is applied, so the unsaved-changes listeners ignore it.
        Atomic because a host may call the state load on its own thread while the message thread
        reads the flag. Not saved. */
    std::atomic<bool> is_loading { false };
    /** The voice preset loaded into each voice, in voice order. */
    chowdsp::StateValue<std::array<std::string, num_voices>> voice_preset_states;

    /** The initial preset ("INIT.orvelo" in the settings folder), or null when it cannot be read (or
        is not a regular file of a preset's size). */
    static nlohmann::json readInitialPreset();

    JUCE_DECLARE_NON_COPYABLE (ExtraState)
};
} // namespace vamba::state

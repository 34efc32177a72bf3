#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include "dsp/voices/voice.h"
#include "framework/state_value.h"
#include "platform/signals.h"

namespace vamba::state
{
/** "editor_size": the editor's scale. A saved size outside what the editor can show (or not finite)
    makes the whole state unreadable rather than reach the window. */
class EditorSizeValue : public chowdsp::StateValue<double>
{
public:
    static constexpr double minimum = 364.0 / 1822.0;
    static constexpr double maximum = 1.0;

    EditorSizeValue() : chowdsp::StateValue<double> ("editor_size", 0.633) {}
    using chowdsp::StateValue<double>::operator=;

    /** Throws std::out_of_range for a size the editor cannot take; the value is then unchanged. */
    void deserialize_json (const nlohmann::json& j) override;
};

/** "edit_voice": the voice the editor shows. A saved number that names no voice makes the whole
    state unreadable rather than index past the voices. */
class EditVoiceValue : public chowdsp::StateValue<Voice>
{
public:
    EditVoiceValue() : chowdsp::StateValue<Voice> ("edit_voice", Voice::Kick_A) {}
    using chowdsp::StateValue<Voice>::operator=;

    /** Throws std::out_of_range for a number outside 0..17; the value is then unchanged. */
    void deserialize_json (const nlohmann::json& j) override;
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
    chowdsp::StateValue<nlohmann::json> preset_state;
    /** Per pack name an object with "is_active". */
    chowdsp::StateValue<nlohmann::json> preset_packs_state { "preset_packs_state", nullptr };
    chowdsp::StateValue<bool> preset_dirty_state { "preset_dirty_state", false };
    /** The preset library's unsaved-changes listeners; they end with the state. Not saved. */
    rocket::scoped_connection_container listener_connections;
    /** Raised while a state or preset is applied, so the unsaved-changes listeners ignore it. Not saved. */
    bool is_loading = false;
    /** The voice preset loaded into each voice, in voice order. */
    chowdsp::StateValue<std::array<std::string, num_voices>> voice_preset_states;

    /** The initial preset ("INIT.orvelo" in the settings folder), or null when it cannot be read. */
    static nlohmann::json readInitialPreset();

    JUCE_DECLARE_NON_COPYABLE (ExtraState)
};
} // namespace vamba::state

#pragma once

#include <array>
#include <optional>
#include <vector>

#include <juce_core/juce_core.h>

#include "dsp/params/voice.h"
#include "framework/memory/chained_arena_allocator.h"
#include "framework/param_holder.h"

namespace vamba::dsp
{
class DrumVoice;
}

namespace vamba::state
{
class ExtraState;
}

namespace vamba::presets
{
/** Appends each non-null parameter of the five, in order, as a float parameter the holder owns
    only when it owns its parameters. */
void add_params_array (chowdsp::ParamHolder& holder, const std::array<chowdsp::FloatParameter*, 5>& params);

/** The sound of one drum voice kept apart from the kit: per voice, a group of the voice's main
    parameters, its chain's first four main parameters, its reverb send level and every calibration
    parameter of the voice and of its chain; and the files in the voice's own folder that hold
    those values ("<name>.vambavoicepreset", compact JSON, UTF-16 with a byte-order mark).

    One per processor, built after its voices. "voice_preset_states" names, per voice, the voice
    preset last loaded or saved. Message thread only. */
class VoicePresets
{
public:
    static constexpr const char* file_extension = ".vambavoicepreset";
    static constexpr const char* initial_preset_name = "init";

    /** Builds the eighteen groups from the voices (null voices get empty groups) and logs each
        group's size. Writes nothing. */
    VoicePresets (const std::array<dsp::DrumVoice*, num_voices>& voices, state::ExtraState& non_params);

    /** The preset root's "Voice Presets" folder, under which each voice has its folder. */
    static juce::File base_folder();

    /** The voice's folder, named after its enumerator; created when missing (the outcome is not
        examined). A voice outside the eighteen gives the base folder. */
    juce::File get_voice_presets_dir (Voice voice) const;

    /** Writes each voice's "init.vambavoicepreset" from the current values where that file is
        missing; an existing one stays as the user left it. */
    void write_missing_initial_presets();

    /** Writes the voice's values to the file (replacing it in one step) and, only when the file
        was written, records its name for the voice. A write-protected file is not replaced. Answers
        success, or the reason nothing was written ("no space left on the device", ...). */
    juce::Result save_preset (Voice voice, const juce::File& file);

    /** Reads the file into the voice's parameters (defaults for the ones it lacks) and records its
        name. A file that cannot be read, is not a JSON object or holds a value of the wrong type
        for a parameter of the group changes nothing and logs one line. Answers whether it loaded. */
    bool load_preset (Voice voice, const juce::File& file);

    /** Stores the file's name without extension as the voice's entry of "voice_preset_states";
        the signal fires only when the entry changed. */
    void update_voice_preset_state (Voice voice, const juce::File& file);

    /** The file a typed name saves to, directly in the voice's folder: the name up to its last
        dot, with the voice-preset extension. Nothing when the name is not a legal file name, is
        refused by the preset-name validator (empty, ".", "..", hidden, a path), is blank, or would
        not land directly in the voice's folder. */
    std::optional<juce::File> file_for_name (Voice voice, const juce::String& typed_name) const;

    /** The longest name a voice preset may have, in characters: a legal file name's limit. */
    static constexpr int max_voice_preset_name_length = 128;

    /** Why file_for_name refuses a name, for the person who typed it ("the name is too long",
        "a name can't begin with \".\"", ...). Only meaningful for a refused name. */
    static juce::String name_refusal (const juce::String& typed_name);

    /** Deletes a voice preset the voice's menu lists: only a regular file (not a link) whose real
        path lies inside the voice-preset folder, and never the initial voice preset ("init").
        A refusal's message says why. */
    juce::Result delete_preset (Voice voice, const juce::File& file) const;

    /** The voice's preset files (its folder and the folders below it, each real folder once, no
        link followed out of the voice's folder): "init" first, then the others by full path
        ignoring case. */
    std::vector<juce::File> list_presets (Voice voice) const;

    const chowdsp::ParamHolder& group (Voice voice) const { return *groups[voice_index (voice)]; }
    chowdsp::ParamHolder& group (Voice voice) { return *groups[voice_index (voice)]; }

private:
    chowdsp::ChainedArenaAllocator arena { 8192 };
    std::array<std::optional<chowdsp::ParamHolder>, num_voices> groups;
    state::ExtraState& non_params;

    JUCE_DECLARE_NON_COPYABLE (VoicePresets)
};
} // namespace vamba::presets

#include "instrument/processor.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/bus_layouts.h"
#include "core/crash_log.h"
#include "core/diagnostics.h"
#include "dsp/effects/hysteresis_lanes.h"
#include "framework/param_access.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "presets/factory_content.h"
#include "presets/preset_file.h"
#include "presets/preset_loader.h"
#include "presets/preset_startup.h"

namespace vamba
{
namespace
{
    /** The tuning parameters whose sliders may show notes instead of hertz, in the editor's order. */
    constexpr std::array<std::string_view, 9> note_display_parameter_ids {
        "kick_a_frequency", "kick_b_frequency", "snare_b_snare_freq", "block_freq", "tonal_frequency",
        "tom_low_pitch", "tom_high_pitch", "cowbell_pitch_osc1", "cowbell_pitch_osc2",
    };

} // namespace

Vamba::BusesProperties Vamba::output_bus_properties()
{
    auto properties = BusesProperties().withOutput ("Main", juce::AudioChannelSet::stereo(), true);
    for (int bus = 1; bus < num_output_buses; ++bus)
        properties = properties.withOutput ("Bus " + juce::String (bus), juce::AudioChannelSet::stereo(), false);
    return properties;
}

Vamba::Vamba()
    : chowdsp::SynthBase<state::State> (output_bus_properties()),
      logger (chowdsp::LogFileParams {}, chowdsp::CrashLogHelpers::defaultCrashLogAnalyzer),
      humaniser (&state.params.humanizer),
      swing (state.params.swing),
      voices (state.params.drum_voices, humaniser),
      mixer (*this, state.params.mixer, voices.voices, state.getParameterListeners(), state.nonParams.editor_open),
      trigger_counters (voices.voices, &hit_wake),
      voice_presets (voices.voices, state.nonParams),
      editor_link (*this, voices, mixer, trigger_counters, display_wake, voice_presets, state, host_tempo)
{
    // No installer makes the data folders; without them nothing the program saves would persist.
    if (const auto folders = folders::create_data_folders(); folders.failed())
        chowdsp::log ("Unable to create data folders! Error: {}", folders.getErrorMessage());

    // The identifiers the editor may show as notes: views of each parameter's own identifier text,
    // which lives as long as the state. A parameter not in the tree leaves its view empty.
    for (size_t i = 0; i < note_display_parameter_ids.size(); ++i)
        if (const auto* param = chowdsp::find_parameter (state.params, note_display_parameter_ids[i]))
            state.note_display_ids[i] = std::string_view { param->paramID.toRawUTF8(), param->paramID.getNumBytesAsUTF8() };

    // The voices (built above, after the humaniser) logged their construction arena's use.

    // The mixer (built above, after the voices) logged its construction arena's use.

    // The 33 ms hit counters started above, after the voices.

    // The eighteen voice-preset groups were built above, after the voices.

    state::load_global_state (*state.global_state);

    // The diagnostics text is no fixed template, so it goes to the log verbatim.
    juce::Logger::writeToLog (chowdsp::PluginDiagnosticInfo::getDiagnosticsString (*this));
    chowdsp::log ("Total parameter count: {}", state.params.count());

    // A fresh machine has no initial preset until the program writes its own.
    folders::preset_root().createDirectory();
    presets::write_missing_initial_preset (state.params);
    presets::write_missing_factory_content();
    voice_presets.write_missing_initial_presets();
    presets::initializePresets (*preset_database, state);
}

Vamba::~Vamba()
{
    // Saved first, while this processor's log is still open to report it.
    state.global_state->save();
}

void Vamba::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // The host never prepares while a block runs.
    state.getParameterListeners().audioStopped();
    sample_rate = sampleRate;
    max_block_size = samplesPerBlock;

    // Every preparation restarts the same sequence of humanised offsets.
    humaniser.sampleRate = (float) sampleRate;
    humaniser.random.setSeed (dsp::DrumHumanizer::preparationSeed);

    swing.prepare (sampleRate);

    // Every voice renders the first half of its block before any voice renders its second, so
    // each holds its own slice of the scratch memory.
    std::array<size_t, num_voices> needs {};
    for (size_t v = 0; v < num_voices; ++v)
    {
        auto* voice = voices.voices[v];
        if (voice == nullptr)
            continue;
        needs[v] = voice->prepareToPlay (sampleRate, samplesPerBlock);
        chowdsp::log ("Voice {} needs arena bytes: {}", voice->getName(), needs[v]);
    }
    voices.sizeScratch (needs);
    chowdsp::log ("Drum voices arena allocated: {}", voices.scratchArena.get_total_num_bytes());

    // After the voices: the ducking release lengths read their sample rates.
    mixer.prepare (sampleRate, samplesPerBlock);
}

bool Vamba::isBusesLayoutSupported (const BusesLayout& layout) const
{
    return is_layout_supported (layout, wrapperType, getBusCount (false));
}

std::optional<juce::String> Vamba::getNameForMidiNoteNumber (int note, int) const
{
    if (const auto name = note_name (note))
        return juce::String::fromUTF8 (name->data(), (int) name->size());
    return std::nullopt;
}

juce::File Vamba::preset_file_for_location (const char* location)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (location != nullptr ? location : ""));
}

bool Vamba::presetLoadFromLocation (uint32_t locationKind, const char* location, const char*)
{
    constexpr uint32_t fileLocation = 0;
    if (locationKind != fileLocation)
        return false;

    try
    {
        const auto file = preset_file_for_location (location);
        if (state.deferredAction.runsImmediately())
            return presets::loadPreset (state, file);

        if (! file.existsAsFile())
            return false;
        state.deferredAction.call ([&loaded = state, file] { presets::loadPreset (loaded, file); });
        return true;
    }
    catch (...)
    {
        return false;
    }
}

void Vamba::sample_block_values (int numSamples, bool hasPlayHead, const HostPosition& position) noexcept
{
    auto& values = block_values;

    // Without a position the humaniser keeps the tempo it last had.
    if (hasPlayHead && position.hasValue())
        humaniser.tempo = tempo_of (position);

    const auto& voiceParams = state.params.drum_voices;
    values.velocity_mode = voiceParams.velocity_mode->get();
    values.velocity_low_trigger = voiceParams.velocity_low_trigger->get_modulated_value();
    values.step = hasPlayHead ? step_of_bar (position, numSamples, sample_rate) : 0;
    values.pitch_snap_bits = state.nonParams.voice_pitch_states.get();
    values.step_masks.fill (0);
}

void Vamba::processSynth (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const auto numSamples = buffer.getNumSamples();
    buffer.clear();

    // The scratch memory is sized for the prepared block length; a longer block (or one before
    // any preparation) stays silent rather than run past it.
    if (numSamples > max_block_size)
    {
        midi.clear();
        return;
    }

    // The events the voices read: the swing's re-timed ones, or without a play head the host's as
    // they came. The swing never writes into the host's buffer.
    HostPosition position;
    const auto* playHead = getPlayHead();
    juce::MidiBuffer* voice_midi = &midi;
    if (playHead != nullptr)
    {
        position = playHead->getPosition();
        host_tempo.store (tempo_of (position), std::memory_order_release);
        voice_midi = &swing.process (midi, numSamples, position);
    }

    // Before any voice renders: a press from the editor lands in this block.
    editor_link.hand_presses_to_voices();

    mixer.begin_block (numSamples);
    sample_block_values (numSamples, playHead != nullptr, position);

    auto& values = block_values;
    const auto mix = [&] (size_t v, std::pair<bool, int> rendered)
    {
        const auto [sounded, hitStep] = rendered;
        mixer.mix_voice ((int) v, sounded, buffer);
        if (hitStep >= 0 && hitStep < (int) values.step_masks.size())
            values.step_masks[(size_t) hitStep] |= 1u << v;
    };

    // The voices' saturation models are serial recursions bound by the latency of their divisions:
    // every voice renders up to its model, the models run side by side in vector lanes, then every
    // voice finishes its block and is mixed in voice order, the order of the voice-by-voice path.
    std::array<dsp::hysteresis::Lane, num_voices> models {};
    size_t numModels = 0;
    for (size_t v = 0; v < num_voices; ++v)
    {
        auto* voice = voices.voices[v];
        if (voice == nullptr)
            continue;

        voice->velocityParams = { values.velocity_mode, values.velocity_low_trigger, 1.0f };
        voice->pitchSnap = ((values.pitch_snap_bits >> v) & 1u) != 0;

        auto scratch = voices.voiceScratch (v);
        if (! voices_side_by_side)
        {
            mix (v, voice->processVoice (*voice_midi, numSamples, values.step, scratch, true));
            continue;
        }
        if (voice->beginVoice (*voice_midi, numSamples, values.step, scratch, true, models[numModels]))
            ++numModels;
    }

    if (voices_side_by_side)
    {
        dsp::hysteresis::run_lanes ({ models.data(), numModels });
        for (size_t v = 0; v < num_voices; ++v)
            if (auto* voice = voices.voices[v])
                mix (v, voice->finishVoice (voices.voiceScratch (v)));
    }

    // Published after the last voice, so the visualiser never sees a half-built set of masks.
    for (size_t s = 0; s < values.step_masks.size(); ++s)
        voices.stepMasks[s].store (values.step_masks[s], std::memory_order_release);

    // The reverb, the master and bus chains, the master level, the meter and the guard.
    mixer.end_block (buffer, get_host_tempo());

    // While the editor's moving views rest, the first block with something to show wakes them;
    // while the hit counters rest, the first block with a hit wakes them (a voice that only rings
    // on does not). Otherwise a fence and one load each.
    display_wake.notify_if ([this] { return editor_link.anything_to_show(); });
    hit_wake.notify_if ([this] { return trigger_counters.any_hit_waiting(); });

    // The instrument plays MIDI; it sends none on.
    midi.clear();
}
} // namespace vamba

#include "core/processor.h"

#include <string>
#include <string_view>

#include "core/bus_layouts.h"
#include "core/crash_log.h"
#include "core/diagnostics.h"
#include "core/output_guard.h"
#include "framework/param_access.h"
#include "platform/log.h"
#include "platform/vector_ops.h"

namespace vamba
{
namespace
{
    /** The tuning parameters whose sliders may show notes instead of hertz, in the editor's order. */
    constexpr std::array<std::string_view, 9> note_display_parameter_ids {
        "kick_a_frequency", "kick_b_frequency", "snare_b_snare_freq", "block_freq", "tonal_frequency",
        "tom_low_pitch", "tom_high_pitch", "cowbell_pitch_osc1", "cowbell_pitch_osc2",
    };

    /** Raises a flag for a scope and puts back what it was, also when an exception leaves. */
    class ScopedFlag
    {
    public:
        explicit ScopedFlag (bool& f) : flag (f), saved (f) { flag = true; }
        ~ScopedFlag() { flag = saved; }

        ScopedFlag (const ScopedFlag&) = delete;
        ScopedFlag& operator= (const ScopedFlag&) = delete;

    private:
        bool& flag;
        const bool saved;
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
      swing (state.params.swing)
{
    // The identifiers the editor may show as notes: views of each parameter's own identifier text,
    // which lives as long as the state. A parameter not in the tree leaves its view empty.
    for (size_t i = 0; i < note_display_parameter_ids.size(); ++i)
        if (const auto* param = chowdsp::find_parameter (state.params, note_display_parameter_ids[i]))
            state.note_display_ids[i] = std::string_view { param->paramID.toRawUTF8(), param->paramID.getNumBytesAsUTF8() };

    // VOICES SLOT (drum voice synthesis): build the eighteen voices here, in the order kick a,
    // kick b, snare a, snare b, clap, hat a, hat b (closed), hat b (open), ride, crash, tom low,
    // tom high, conga low, conga high, rim, block, cowbell, tonal, each in the 108000-byte voice
    // construction arena; fill the pointer array in vamba::Voice order; give each the humaniser,
    // its voice index and MIDI triggering (routing by voice_for_event), publish peak 0; then log
    // "Drum Voice Allocator: used {} out of {} bytes".

    // MIXER SLOT (effects, sends and master chain): the mixer builds here (4220000-byte arena,
    // master chain, sixteen bus chains, send rack and reverb, voice sends, gain smoothers, the
    // "duck_release" listener, master level smoother) and logs "Mixer Allocator: used {} out of {}
    // bytes". Until then the main output's master level lives in master_level below.

    // TRIGGER COUNTERS SLOT (drum voice synthesis): the 33 ms hit counters start here.

    // VOICE PRESETS SLOT (preset library): the eighteen voice-preset groups are built here, each
    // logging "Set up voice presets for voice {}, {} params" and writing its missing
    // "init.vambavoicepreset".

    for (size_t v = 0; v < num_voices; ++v)
    {
        const auto soloId = std::string { constants::voice_param_prefixes[v] } + "mixer_solo";
        solo_switches[v] = dynamic_cast<chowdsp::BoolParameter*> (chowdsp::find_parameter (state.params, soloId));
    }
    master_level.reset (master_level_target());

    state::load_global_state (*state.global_state);

    // The diagnostics text is no fixed template, so it goes to the log verbatim.
    juce::Logger::writeToLog (chowdsp::PluginDiagnosticInfo::getDiagnosticsString (*this));
    chowdsp::log ("Total parameter count: {}", state.params.count());

    // PRESET DATABASE SLOT (preset library): rescan the database from folders::preset_root(),
    // load the first preset of the first pack (the initial preset), install the unsaved-changes
    // listeners (presets::initializePresets), then load the default preset: the first "*.orvelo"
    // directly in the root's "Factory" folder by full path, logging "Loading default preset: {}".
}

Vamba::~Vamba()
{
    // Saved first, while this processor's log is still open to report it.
    state.global_state->save();
}

void Vamba::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    sample_rate = sampleRate;
    max_block_size = samplesPerBlock;

    // HUMANISER SLOT: store the rate (32-bit float) and reseed its generator with 9001, so every
    // preparation restarts the same sequence of humanised offsets.

    swing.prepare (sampleRate);

    // VOICES SLOT: store the rate; prepare each voice in vamba::Voice order, logging "Voice {} needs
    // arena bytes: {}"; size the voice scratch arena to the largest need plus 64 bytes and log
    // "Drum voices arena allocated: {}".

    // MIXER SLOT: prepare the voice sends, the reverb, the ducking release lengths, the gain and pan
    // smoothers, the master chain and bus chains, the output meter (publishing -100), and size the
    // mixer scratch arena, logging "Mixer DSP arena allocated: {}".

    master_level.prepare (sampleRate, master_level_target());
}

bool Vamba::isBusesLayoutSupported (const BusesLayout& layout) const
{
    return is_layout_supported (layout, wrapperType, getBusCount (false));
}

juce::AudioProcessorEditor* Vamba::createEditor()
{
    // EDITOR SLOT (editor shell): note the steady clock, build gui::Rescaled_Editor for *this (it
    // sizes itself from "editor_size"), log "Created editor in {:.3f} milliseconds" and return it.
    return nullptr;
}

void Vamba::setStateInformation (const void* data, int sizeInBytes)
{
    const ScopedFlag loading { state.nonParams.is_loading };
    chowdsp::SynthBase<state::State>::setStateInformation (data, sizeInBytes);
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
        // PRESET LIBRARY SLOT: return presets::loadPreset (state, file);
        juce::ignoreUnused (file);
        return false;
    }
    catch (...)
    {
        return false;
    }
}

float Vamba::master_level_target() const noexcept
{
    const auto& mixerParams = state.params.mixer;
    return dsp::master_level_gain (mixerParams.master_gain->getCurrentValue(),
                                   mixerParams.bypass->get(),
                                   mixerParams.master_gain->negative_infinity_db);
}

juce::AudioBuffer<float> Vamba::bus_channels (juce::AudioBuffer<float>& buffer, int bus) const noexcept
{
    // Taking the write pointers marks the host's buffer as holding sound, so a later clear()
    // really clears what was written through this view.
    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto first = getChannelIndexInProcessBlockBuffer (false, bus, 0);
    const auto available = juce::jlimit (0, getChannelCountOfBus (false, bus), buffer.getNumChannels() - first);
    return { channels + juce::jmin (first, buffer.getNumChannels()), available, buffer.getNumSamples() };
}

void Vamba::sample_block_values (int numSamples, bool hasPlayHead, const HostPosition& position) noexcept
{
    auto& values = block_values;
    values.bus_count = getBusCount (false);

    values.any_solo = false;
    for (size_t v = 0; v < num_voices; ++v)
    {
        values.solo[v] = solo_switches[v] != nullptr && solo_switches[v]->get();
        values.any_solo = values.any_solo || values.solo[v];
    }
    values.bus_voice_counts.fill (0);

    // HUMANISER SLOT: with a play head that gives a position, humaniser.tempo = tempo_of (position).

    const auto& voiceParams = state.params.drum_voices;
    values.velocity_mode = voiceParams.velocity_mode->get();
    values.velocity_low_trigger = voiceParams.velocity_low_trigger->get_modulated_value();
    values.step = hasPlayHead ? step_of_bar (position, numSamples, sample_rate) : 0;
    values.pitch_snap_bits = state.nonParams.voice_pitch_states.get();
    values.step_masks.fill (0);
}

void Vamba::finish_outputs (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    auto mainOutput = bus_channels (buffer, 0);
    master_level.process (mainOutput.getArrayOfWritePointers(), mainOutput.getNumChannels(), numSamples, master_level_target());

    // MIXER SLOT: the output meter measures the main output while the editor is open
    // (state.nonParams.editor_open) and publishes its level in dB (-60 otherwise).

    if (output_is_broken (buffer))
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            vec::clear (buffer.getWritePointer (channel), numSamples);
        // MIXER SLOT: reset the master filter, master limiter and master clipper.
    }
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

    HostPosition position;
    const auto* playHead = getPlayHead();
    if (playHead != nullptr)
    {
        position = playHead->getPosition();
        host_tempo.store (tempo_of (position), std::memory_order_release);
        swing.process (midi, numSamples, position);
    }

    // MIXER SLOT: store numSamples as the mixer's block length; the send rack takes its stereo
    // send bus from the (empty) mixer scratch arena and clears it.

    sample_block_values (numSamples, playHead != nullptr, position);

    // VOICES SLOT: for each voice v in vamba::Voice order: write its velocity parameters
    // (block_values.velocity_mode, velocity_low_trigger, high 1.0) and pitch-snap flag (bit v of
    // block_values.pitch_snap_bits); processVoice (midi, numSamples, block_values.step, voice arena,
    // true); scale its view by dsp::voice_tweak_gains[v]; MIXER SLOT: pan law, and when it sounded
    // gain, pan, send and route to its bus (block_values.bus_count, bus_voice_counts); otherwise
    // reset its smoothers; a hit step s >= 0 sets bit v of block_values.step_masks[s].
    // Then publish the sixteen masks into the voices' step masks (release).

    // MIXER SLOT: the reverb processes the send bus (tempo: get_host_tempo()) into the main output
    // only; the master chain (filter, limiter, clipper) runs on the main output; each further
    // output with a sounding voice runs its bus chain, the others reset theirs.

    finish_outputs (buffer);

    // The instrument plays MIDI; it sends none on.
    midi.clear();
}
} // namespace vamba

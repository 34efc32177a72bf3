#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/cpu_features.h"
#include "dsp/timing/host_position.h"
#include "core/logger.h"
#include "core/plugin_base.h"
#include "core/state.h"
#include "dsp/timing/swing.h"
#include "core/voice_notes.h"
#include "dsp/mix/mixer.h"
#include "dsp/params/velocity_mode.h"
#include "dsp/voices/drum_humanizer.h"
#include "dsp/voices/drum_voices.h"
#include "dsp/voices/trigger_counters.h"
#include "framework/bool_parameter.h"
#include "instrument/editor_link.h"
#include "presets/preset_database.h"
#include "presets/voice_presets.h"

namespace vamba
{
namespace test
{
    struct Processor_Wakes;
}

/** What the audio block samples once at its start and every voice then shares (the mixer samples
    its own: bus layout and solo switches). */
struct BlockValues
{
    dsp::Velocity_Mode velocity_mode = dsp::Velocity_Mode::On;
    float velocity_low_trigger = 0.0f;
    /** The sixteenth-note step of the bar in which the block ends (negative before the bar start). */
    int step = 0;
    /** "voice_pitch_states": bit v, voice v snaps its pitch to semitones. */
    uint32_t pitch_snap_bits = 0;
    /** Bit v of mask s: voice v sounds from a hit made at step s. */
    std::array<uint32_t, 16> step_masks {};
};

/** The instrument processor: seventeen stereo outputs ("Main" and "Bus 1" ... "Bus 16", the
    latter off by default), MIDI in, no MIDI out. It owns the plug-in state, its logger, the swing
    re-timer and the per-block state of the audio path, and shares the process-wide CPU feature
    record and global settings with every other processor of the process.
    Built, prepared, saved and destroyed on the message thread; processSynth runs on the audio
    thread, where it takes no memory, no lock and writes no log line. */
class Vamba : public chowdsp::SynthBase<state::State>
{
public:
    /** Builds everything the audio thread will touch. Message thread. */
    Vamba();
    /** Saves the global settings, then takes the members down in reverse order. Message thread. */
    ~Vamba() override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    /** Audio has stopped: audio-thread parameter listeners may be connected again. */
    void releaseResources() override { state.getParameterListeners().audioStopped(); }

    bool canAddBus (bool) const override { return false; }
    bool canRemoveBus (bool) const override { return false; }
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    /** Long enough for the reverb and the longest voices to ring out. */
    double getTailLengthSeconds() const override { return 2.0; }

    /** The scaling editor around the whole GUI; logs how long it took to build. Defined with the
        editor (gui/editor/create_editor.cpp). Message thread. */
    juce::AudioProcessorEditor* createEditor() override;

    void processSynth (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    /** The voice's name for its two notes (36 + v and 60 + v), on any channel; none otherwise. */
    std::optional<juce::String> getNameForMidiNoteNumber (int note, int midiChannel) const;

    /** The host's note-name list: two entries per voice. */
    bool supportsNoteName() const noexcept { return true; }
    uint32_t noteNameCount() const noexcept { return note_name_count; }
    /** False for an index past the list. */
    bool noteNameGet (uint32_t index, NoteName* noteName) const noexcept { return get_note_name (index, noteName); }

    /** A host's request to load a preset file. Location kind 0 is a file path (relative paths
        are taken from the working folder); every other kind answers false untouched. Never throws.
        On the message thread (a plug-in host's main thread) the preset loads within the call,
        which answers whether it loaded. From any other thread the load, which sets parameters and
        values the editor's listeners react to, is queued for the message thread; the call then
        answers whether the file exists, and a load that fails there is logged as every load is. */
    bool supportsPresetLoad() const noexcept { return true; }
    bool presetLoadFromLocation (uint32_t locationKind, const char* location, const char* loadKey);

    /** The file a preset-load location names: an absolute path as it is, a relative one below the
        working folder, a missing text as the working folder itself. */
    static juce::File preset_file_for_location (const char* location);

    /** The tempo the last block with a play head saw (120 until then); any thread. */
    double get_host_tempo() const noexcept { return host_tempo.load (std::memory_order_acquire); }

    /** What the last block sampled. Read it only while no block runs. */
    const BlockValues& get_block_values() const noexcept { return block_values; }

    dsp::DrumSwing& get_swing() noexcept { return swing; }
    /** The eighteen voices; reach one through `get_voices().voices[v]`. */
    dsp::DrumVoices& get_voices() noexcept { return voices; }
    /** The hit counters the pads listen to; message thread. */
    Trigger_Counters& get_trigger_counters() noexcept { return trigger_counters; }
    /** Mixes the voices into the outputs; the editor reads its output level. */
    dsp::Mixer& get_mixer() noexcept { return mixer; }
    /** Whether the voices' blocks run in phases with their saturation models side by side (the
        default), or each voice's whole block in turn; both give the same samples. Set it only
        while no block runs. */
    void set_voices_side_by_side (bool sideBySide) noexcept { voices_side_by_side = sideBySide; }

    /** Load and save the sound of one voice; message thread. */
    presets::VoicePresets& get_voice_presets() noexcept { return voice_presets; }

    /** All the editor reaches of the audio side. */
    Editor_Link& get_editor_link() noexcept { return editor_link; }

private:
    /** Tests and benchmarks watch the hit counters' wake, which the program keeps to itself. */
    friend struct test::Processor_Wakes;

    /** Outputs only: "Main" stereo and enabled, then "Bus 1" ... "Bus 16" stereo and disabled. */
    static BusesProperties output_bus_properties();

    void sample_block_values (int numSamples, bool hasPlayHead, const HostPosition& position) noexcept;

    /** Beats per minute; written by the audio block, read by the editor (pad flash length). */
    std::atomic<double> host_tempo { default_tempo_bpm };

    chowdsp::Logger logger;
    juce::SharedResourcePointer<CPU_Features> cpu_features;
    /** The process-wide preset catalogue, scanned when the processor is built. */
    juce::SharedResourcePointer<presets::PresetDatabase> preset_database;

    /** Shared by all voices' triggers; seeded from the clock here, reseeded at every preparation. */
    dsp::DrumHumanizer humaniser;
    dsp::DrumSwing swing;
    /** The eighteen voices, their construction arena and their scratch arena. */
    dsp::DrumVoices voices;
    /** Built after the voices it reads and destroyed before them. */
    dsp::Mixer mixer;
    /** Notified at the end of a block that has something to show (a hit, a sounding voice, an
        output above the meters' floor) while the editor's moving views rest. */
    Message_Thread_Wake display_wake;
    /** Notified at the end of a block that hit a voice while the hit counters rest. */
    Message_Thread_Wake hit_wake;
    /** Built after the voices (and the mixer) and destroyed before them: its ticks read the voices. */
    Trigger_Counters trigger_counters;
    /** The per-voice presets; built after the voices whose parameters they list. */
    presets::VoicePresets voice_presets;
    /** Built last: it reaches the voices, the mixer, the counters and the voice presets. */
    Editor_Link editor_link;

    BlockValues block_values;

    double sample_rate = 0.0;
    int max_block_size = 0;
    bool voices_side_by_side = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vamba)
};
} // namespace vamba

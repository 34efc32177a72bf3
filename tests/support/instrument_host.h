#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "instrument/plugin_factory.h"
#include "testing/set_parameter.h"
#include "tests/support/fake_play_head.h"

namespace vamba::test
{
/** The identifier prefixes of the voices' parameters, in `vamba::Voice` order. */
inline constexpr std::array<const char*, 18> voice_param_prefixes {
    "kick_a_", "kick_b_", "snare_a_", "snare_b_", "hat_a_", "hat_b_", "hat_open_", "tom_low_", "tom_high_",
    "clap_", "rim_", "cong_low_", "cong_hi_", "ride_", "tonal_", "cowbell_", "block_", "crash_",
};

/** The identifier of a voice's mixer-strip parameter: `strip_param_id (1, "bus")` is "kick_b_mixer_bus". */
inline juce::String strip_param_id (int voice, const char* name)
{
    return juce::String (voice_param_prefixes[(size_t) voice]) + "mixer_" + name;
}

/** A note-on at an absolute sample position of a render. */
struct NoteOn
{
    std::int64_t sample = 0;
    int note = 60;
    int velocity = 100;
    int channel = 1;
};

/** Every output bus of one render, each as long as the render: bus b holds the bus's own channels
    (none while the bus is disabled). */
struct Rendered
{
    std::vector<juce::AudioBuffer<float>> buses;

    const juce::AudioBuffer<float>& main() const { return buses.front(); }
    int length() const { return buses.empty() ? 0 : buses.front().getNumSamples(); }
};

/** A host in a box: builds the instrument through the plug-in factory, sets its output layout,
    prepares it the way a host's audio player does and renders it block by block, with note-ons
    placed at absolute sample positions and, when asked, a playing transport at a fixed tempo
    that advances with every block.

        InstrumentHost host;
        host.prepare (48000.0, 512);
        host.use_transport (120.0);
        const NoteOn kick[] { { 0, 36 } };
        const auto out = host.render (48000, { 512 }, kick);

    Renders continue one another: time (and the transport) runs on from where the last stopped.
    Message thread; the host owns a message manager reference of its own. */
class InstrumentHost
{
public:
    static constexpr int numOutputBuses = 17;

    InstrumentHost() : instrument (createPluginFilter()) {}

    ~InstrumentHost()
    {
        if (instrument != nullptr)
        {
            instrument->setPlayHead (nullptr);
            instrument->releaseResources();
        }
    }

    juce::AudioProcessor& processor() { return *instrument; }

    /** Main and all sixteen further outputs, every one stereo. */
    bool use_all_outputs()
    {
        juce::AudioProcessor::BusesLayout layout;
        for (int bus = 0; bus < numOutputBuses; ++bus)
            layout.outputBuses.add (juce::AudioChannelSet::stereo());
        return instrument->setBusesLayout (layout);
    }

    /** As a host's audio player: rate and block size first, then the processor's preparation. */
    void prepare (double newSampleRate, int newMaxBlockSize)
    {
        sampleRate = newSampleRate;
        maxBlockSize = newMaxBlockSize;
        instrument->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
        instrument->prepareToPlay (sampleRate, maxBlockSize);
        buffer.setSize (instrument->getTotalNumOutputChannels(), maxBlockSize);
        midi.ensureSize (4096);
        elapsed = 0;
    }

    /** A transport playing from the start of the next render at `bpm`; none without a tempo. */
    void use_transport (std::optional<double> bpm)
    {
        tempo = bpm;
        instrument->setPlayHead (bpm ? &playHead : nullptr);
    }

    /** The plain value of parameter `id`, set as a host automates it (notified, no gesture). */
    void set (const juce::String& id, float plainValue)
    {
        auto& param = parameter (id);
        setParameter (param, plainValue);
    }

    /** The parameter with identifier `id`; the test fails and stops where it is missing. */
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        for (auto* param : instrument->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param); ranged != nullptr && ranged->paramID == id)
                return *ranged;
        throw std::out_of_range ("no parameter " + id.toStdString());
    }

    /** Renders `numSamples` in blocks whose sizes cycle through `blockSizes`, with the note-ons of
        `notes` (positions counted from the start of this render) each in the block that holds it. */
    Rendered render (int numSamples, std::vector<int> blockSizes, std::span<const NoteOn> notes = {})
    {
        const auto layout = instrument->getBusesLayout();
        Rendered out;
        for (int bus = 0; bus < instrument->getBusCount (false); ++bus)
            out.buses.emplace_back (layout.getNumChannels (false, bus), numSamples);
        for (auto& bus : out.buses)
            bus.clear();

        int done = 0;
        for (size_t b = 0; done < numSamples; ++b)
        {
            const auto n = std::min (blockSizes[b % blockSizes.size()], numSamples - done);

            midi.clear();
            for (const auto& note : notes)
                if (note.sample >= done && note.sample < done + n)
                    midi.addEvent (juce::MidiMessage::noteOn (note.channel, note.note, (juce::uint8) note.velocity), (int) (note.sample - done));

            process_block (n);

            for (int bus = 0; bus < (int) out.buses.size(); ++bus)
            {
                const auto source = instrument->getBusBuffer (buffer, false, bus);
                for (int ch = 0; ch < out.buses[(size_t) bus].getNumChannels(); ++ch)
                    out.buses[(size_t) bus].copyFrom (ch, done, source, ch, 0, n);
            }
            done += n;
        }
        return out;
    }

    /** One block of `n` samples with whatever `midi` holds; the transport moves on by the block. */
    void process_block (int n)
    {
        if (tempo)
        {
            const auto quarterNotes = (double) elapsed / sampleRate * *tempo / 60.0;
            playHead.position = transport (*tempo, quarterNotes, std::floor (quarterNotes / 4.0) * 4.0, true);
            playHead.position->setTimeInSamples (elapsed);
        }
        buffer.setSize (instrument->getTotalNumOutputChannels(), n, false, false, true);
        instrument->processBlock (buffer, midi);
        elapsed += n;
    }

    double sample_rate() const noexcept { return sampleRate; }
    int max_block_size() const noexcept { return maxBlockSize; }

    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;

private:
    juce::ScopedJuceInitialiser_GUI messageManager;
    std::unique_ptr<juce::AudioProcessor> instrument;
    FakePlayHead playHead;
    std::optional<double> tempo;
    double sampleRate = 48000.0;
    int maxBlockSize = 512;
    std::int64_t elapsed = 0;
};
} // namespace vamba::test

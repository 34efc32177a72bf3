#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "core/processor.h"
#include "tests/support/isolated_home.h"

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

// The processor writes logs and settings below HOME and the XDG folders: keep them out of the user's own.
const vamba::test::IsolatedHome temporaryHome { "vamba-bench" };

struct PlayingTransport : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (quarterNotes);
        info.setPpqPositionOfLastBarStart (0.0);
        info.setIsPlaying (true);
        return info;
    }

    double quarterNotes = 0.0;
};

/** A prepared processor with a playing host transport, as a host runs it. */
struct Rig
{
    explicit Rig (bool allOutputs = false)
    {
        if (allOutputs)
        {
            juce::AudioProcessor::BusesLayout layout;
            for (int bus = 0; bus < 17; ++bus)
                layout.outputBuses.add (juce::AudioChannelSet::stereo());
            processor.setBusesLayout (layout);
            buffer.setSize (processor.getTotalNumOutputChannels(), blockSize);
        }
        processor.prepareToPlay (sampleRate, blockSize);
        processor.setPlayHead (&transport);
        midi.ensureSize (4096);
    }

    ~Rig() { processor.setPlayHead (nullptr); }

    void runBlock()
    {
        processor.processBlock (buffer, midi);
        transport.quarterNotes += blockSize / sampleRate * 2.0;
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    PlayingTransport transport;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

/** Audio seconds rendered per second of processing. */
void reportRealTimeFactor (benchmark::State& state)
{
    state.counters["realtime_factor"] = benchmark::Counter (blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

static void ProcessorBlockSilent (benchmark::State& state)
{
    Rig rig;
    for (auto _ : state)
        rig.runBlock();
    reportRealTimeFactor (state);
}
BENCHMARK (ProcessorBlockSilent);

static void ProcessorBlockMidiBurst (benchmark::State& state)
{
    Rig rig;
    const auto amount = rig.processor.getState().params.swing.amount.get();
    amount->setValueNotifyingHost (0.5f); // every event goes through the swing curve
    juce::MidiBuffer burst;
    for (int i = 0; i < 64; ++i)
        burst.addEvent (juce::MidiMessage::noteOn (1, 36 + i % 42, (juce::uint8) 100), i * (blockSize / 64));

    for (auto _ : state)
    {
        // The host's own work, a plain byte copy of the burst into its buffer, is timed too.
        rig.midi.data.clearQuick();
        rig.midi.data.addArray (burst.data);
        rig.runBlock();
    }
    reportRealTimeFactor (state);
}
BENCHMARK (ProcessorBlockMidiBurst);

/** All eighteen voices hit on every sixteenth note at 120 BPM (one every 6000 samples at 48 kHz). */
static void ProcessorBlockAllVoicesEverySixteenth (benchmark::State& state)
{
    Rig rig;
    constexpr double samplesPerSixteenth = sampleRate * 60.0 / 120.0 / 4.0;
    double nextHit = 0.0;
    double blockStart = 0.0;

    for (auto _ : state)
    {
        rig.midi.clear();
        for (; nextHit < blockStart + blockSize; nextHit += samplesPerSixteenth)
            for (int v = 0; v < (int) vamba::num_voices; ++v)
                rig.midi.addEvent (juce::MidiMessage::noteOn (1, 60 + v, (juce::uint8) 100), (int) (nextHit - blockStart));
        rig.runBlock();
        blockStart += blockSize;
    }
    reportRealTimeFactor (state);
}
BENCHMARK (ProcessorBlockAllVoicesEverySixteenth);

/** Every voice hit on every sixteenth at 120 BPM (one sixteenth is 6000 samples at 48 kHz), with
    each strip's reverb send up so the reverb and the master chain always work. */
void runDenseSixteenths (benchmark::State& state, Rig& rig)
{
    for (auto* voice : rig.processor.get_voices().voices)
        if (voice != nullptr)
            voice->mixerParams->sends.reverb_level->setValueNotifyingHost (voice->mixerParams->sends.reverb_level->convertTo0to1 (-12.0f));

    constexpr int sixteenthSamples = (int) (sampleRate * 60.0 / 120.0 / 4.0);
    int nextHit = 0;
    for (auto _ : state)
    {
        rig.midi.clear();
        while (nextHit < blockSize)
        {
            for (int v = 0; v < (int) vamba::num_voices; ++v)
                rig.midi.addEvent (juce::MidiMessage::noteOn (1, 36 + v, (juce::uint8) 100), nextHit);
            nextHit += sixteenthSamples;
        }
        nextHit -= blockSize;
        rig.runBlock();
    }
    reportRealTimeFactor (state);
}

static void ProcessorAllVoicesSixteenths (benchmark::State& state)
{
    Rig rig;
    runDenseSixteenths (state, rig);
}
BENCHMARK (ProcessorAllVoicesSixteenths);

static void ProcessorAllVoicesSixteenthsOnSixteenBuses (benchmark::State& state)
{
    Rig rig { true };
    // Voices 0 to 15 on buses 1 to 16, the last two on bus 16 too: every bus chain runs.
    const auto& voices = rig.processor.get_voices().voices;
    for (size_t v = 0; v < voices.size(); ++v)
        if (voices[v] != nullptr)
            voices[v]->mixerParams->bus->setValueNotifyingHost (voices[v]->mixerParams->bus->convertTo0to1 ((float) std::min<size_t> (v + 1, 16)));
    runDenseSixteenths (state, rig);
}
BENCHMARK (ProcessorAllVoicesSixteenthsOnSixteenBuses);

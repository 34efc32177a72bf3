#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "testing/dense_kit_rig.h"
#include "testing/isolated_home.h"
#include "testing/set_parameter.h"

namespace
{
constexpr double sampleRate = vamba::test::DenseKitRig::sampleRate;
constexpr int defaultBlockSize = 512;

// The processor writes logs and settings below HOME and the XDG folders: keep them out of the user's own.
const vamba::test::IsolatedHome temporaryHome { "vamba-bench" };

/** The dense-kit rig, its output kept from the optimiser. */
struct Rig : vamba::test::DenseKitRig
{
    using DenseKitRig::DenseKitRig;

    void runBlock()
    {
        DenseKitRig::runBlock();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
};

/** Audio seconds rendered per second of processing. */
void reportRealTimeFactor (benchmark::State& state, int blockSize)
{
    state.counters["realtime_factor"] = benchmark::Counter (blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

/** Runs `prepareBlock` then one block per iteration, and reports the real-time factor and the
    slowest block as a share of its deadline (the block's own duration). */
template <typename PrepareBlock>
void runTimed (benchmark::State& state, Rig& rig, PrepareBlock&& prepareBlock)
{
    using Clock = std::chrono::steady_clock;
    double worstSeconds = 0.0;
    for (auto _ : state)
    {
        prepareBlock();
        const auto start = Clock::now();
        rig.runBlock();
        worstSeconds = std::max (worstSeconds, std::chrono::duration<double> (Clock::now() - start).count());
    }
    reportRealTimeFactor (state, rig.blockSize);
    state.counters["worst_block_share"] = worstSeconds / (rig.blockSize / sampleRate);
}
} // namespace

/** The idle instrument: no note, default parameters. */
static void ProcessorIdle (benchmark::State& state)
{
    Rig rig { (int) state.range (0) };
    runTimed (state, rig, [] {});
}
BENCHMARK (ProcessorIdle)->Arg (512);

static void ProcessorMidiBurst (benchmark::State& state)
{
    Rig rig;
    const auto amount = rig.processor.getState().params.swing.amount.get();
    amount->setValueNotifyingHost (0.5f); // every event goes through the swing curve
    juce::MidiBuffer burst;
    for (int i = 0; i < 64; ++i)
        burst.addEvent (juce::MidiMessage::noteOn (1, 36 + i % 42, (juce::uint8) 100), i * (rig.blockSize / 64));

    for (auto _ : state)
    {
        // The host's own work, a plain byte copy of the burst into its buffer, is timed too.
        rig.midi.data.clearQuick();
        rig.midi.data.addArray (burst.data);
        rig.runBlock();
    }
    reportRealTimeFactor (state, rig.blockSize);
}
BENCHMARK (ProcessorMidiBurst);

/** The dense kit: all eighteen voices on every sixteenth at 120 BPM, default parameters. */
static void ProcessorDenseKit (benchmark::State& state)
{
    Rig rig { (int) state.range (0) };
    runTimed (state, rig, [&] { rig.addSixteenthHits(); });
}
BENCHMARK (ProcessorDenseKit)->Arg (64)->Arg (512)->Arg (2048);

/** The dense kit with every effect amount of every voice at its maximum. */
static void ProcessorDenseKitEffectsAtMaximum (benchmark::State& state)
{
    Rig rig { (int) state.range (0) };
    rig.maximiseEffectAmounts();
    runTimed (state, rig, [&] { rig.addSixteenthHits(); });
}
BENCHMARK (ProcessorDenseKitEffectsAtMaximum)->Arg (64)->Arg (512)->Arg (2048);

/** The dense kit with every reverb send open, so the reverb always works. */
static void ProcessorDenseKitWithReverb (benchmark::State& state)
{
    Rig rig;
    rig.openReverbSends();
    runTimed (state, rig, [&] { rig.addSixteenthHits(); });
}
BENCHMARK (ProcessorDenseKitWithReverb);

/** The dense kit spread over all sixteen further outputs: every bus chain runs. */
static void ProcessorDenseKitOnSixteenBuses (benchmark::State& state)
{
    Rig rig { defaultBlockSize, true };
    // Voices 0 to 15 on buses 1 to 16, the last two on bus 16 too.
    const auto& voices = rig.processor.get_voices().voices;
    for (size_t v = 0; v < voices.size(); ++v)
        if (voices[v] != nullptr)
            vamba::test::setParameter (*voices[v]->mixerParams->bus, (float) std::min<size_t> (v + 1, 16));
    rig.openReverbSends();
    runTimed (state, rig, [&] { rig.addSixteenthHits(); });
}
BENCHMARK (ProcessorDenseKitOnSixteenBuses);

/*
 * Measures how fast the tom voice renders in both modes, through a test rig prepared at 48 kHz
 * with 512-sample blocks. Each benchmark iteration renders about one second of audio, either with
 * a full-velocity press every 125 ms or after the voice has rung out. It reports audio seconds
 * rendered per second of processing as a rate counter.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/voices/tom_voice.h"
#include "testing/voice_under_test.h"

namespace
{
using namespace vamba;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// 48000 / 512 = 93.75, truncated to 93, plus one gives 94 blocks (48128 samples), so an iteration
// never covers less than one second.
constexpr int blocksPerSecond = (int) (sampleRate / blockSize) + 1;
// 0.125 s at 48 kHz is 6000 samples between hits.
constexpr int hitSpacing = (int) (0.125 * sampleRate);

template <dsp::TomsMode mode>
struct BenchTom : test::VoiceUnderTest<dsp::TomVoice<mode>, dsp::TomParams<mode>>
{
    BenchTom() { this->rig.prepare (sampleRate, blockSize); }
};

/** Audio seconds rendered per second of processing. */
void reportRealTimeFactor (benchmark::State& state, int blocksPerIteration)
{
    // Each iteration adds 94 * 512 / 48000 ≈ 1.0027 audio seconds, and kIsRate divides the total
    // by the elapsed time.
    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations() * blocksPerIteration * blockSize / sampleRate,
                                                            benchmark::Counter::kIsRate);
}

// One second of a hit every 125 ms, model and chain.
template <dsp::TomsMode mode>
void TomDenseHits (benchmark::State& state)
{
    BenchTom<mode> bench;
    for (auto _ : state)
    {
        for (int block = 0; block < blocksPerSecond; ++block)
        {
            // A block presses when a multiple of 6000 falls inside it: block 0 starts at 0, and
            // block 12 starts at 6144, where 6144 % 6000 = 144 < 512.
            if ((block * blockSize) % hitSpacing < blockSize)
                bench.rig.press (127);
            benchmark::DoNotOptimize (bench.rig.render (blockSize));
        }
    }
    reportRealTimeFactor (state, blocksPerSecond);
}

// One second of silence once the voice has rung out: the trigger and the silent upkeep only.
template <dsp::TomsMode mode>
void TomSilence (benchmark::State& state)
{
    BenchTom<mode> bench;
    bench.rig.press (127);
    // Renders until the rig's first result is false, so the timed loop starts from the rung-out
    // state.
    while (bench.rig.render (blockSize).first)
    {
    }
    for (auto _ : state)
        for (int block = 0; block < blocksPerSecond; ++block)
            benchmark::DoNotOptimize (bench.rig.render (blockSize));
    reportRealTimeFactor (state, blocksPerSecond);
}

BENCHMARK (TomDenseHits<dsp::TomsMode::Low>)->Name ("TomLowDenseHits")->Unit (benchmark::kMillisecond);
BENCHMARK (TomSilence<dsp::TomsMode::Low>)->Name ("TomLowSilence")->Unit (benchmark::kMicrosecond);
BENCHMARK (TomDenseHits<dsp::TomsMode::High>)->Name ("TomHighDenseHits")->Unit (benchmark::kMillisecond);
BENCHMARK (TomSilence<dsp::TomsMode::High>)->Name ("TomHighSilence")->Unit (benchmark::kMicrosecond);
} // namespace

#include <benchmark/benchmark.h>

#include "dsp/voices/conga_voice.h"
#include "dsp/voices/tonal_voice.h"
#include "testing/voice_under_test.h"

namespace
{
using namespace vamba;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksPerSecond = (int) (sampleRate / blockSize) + 1;
constexpr int hitSpacing = (int) (0.125 * sampleRate);

/** A voice of type Voice on its own parameter set, prepared at 48 kHz. */
template <typename Params, typename Voice>
struct Bench : test::VoiceUnderTest<Voice, Params>
{
    Bench() { this->rig.prepare (sampleRate, blockSize); }
};

using CongaLow = Bench<dsp::CongaParams<dsp::CongaMode::Low>, dsp::CongaLowVoice>;
using CongaHigh = Bench<dsp::CongaParams<dsp::CongaMode::High>, dsp::CongaHighVoice>;
using Tonal = Bench<dsp::TonalParams, dsp::TonalVoice>;

/** Audio seconds rendered per second of processing. */
void reportRealTimeFactor (benchmark::State& state, int blocksPerIteration)
{
    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations() * blocksPerIteration * blockSize / sampleRate,
                                                            benchmark::Counter::kIsRate);
}

// One second of a hit every 125 ms, model and chain.
template <typename B>
void DenseHits (benchmark::State& state)
{
    B bench;
    for (auto _ : state)
    {
        for (int block = 0; block < blocksPerSecond; ++block)
        {
            if ((block * blockSize) % hitSpacing < blockSize)
                bench.rig.press (127);
            benchmark::DoNotOptimize (bench.rig.render (blockSize));
        }
    }
    reportRealTimeFactor (state, blocksPerSecond);
}

// One second of silence once the voice has rung out: the trigger and the silent upkeep only.
template <typename B>
void Silence (benchmark::State& state)
{
    B bench;
    bench.rig.press (127);
    while (bench.rig.render (blockSize).first)
    {
    }
    for (auto _ : state)
        for (int block = 0; block < blocksPerSecond; ++block)
            benchmark::DoNotOptimize (bench.rig.render (blockSize));
    reportRealTimeFactor (state, blocksPerSecond);
}

BENCHMARK (DenseHits<CongaLow>)->Name ("CongaLowDenseHits")->Unit (benchmark::kMillisecond);
BENCHMARK (Silence<CongaLow>)->Name ("CongaLowSilence")->Unit (benchmark::kMicrosecond);
BENCHMARK (DenseHits<CongaHigh>)->Name ("CongaHighDenseHits")->Unit (benchmark::kMillisecond);
BENCHMARK (Silence<CongaHigh>)->Name ("CongaHighSilence")->Unit (benchmark::kMicrosecond);
BENCHMARK (DenseHits<Tonal>)->Name ("TonalDenseHits")->Unit (benchmark::kMillisecond);
BENCHMARK (Silence<Tonal>)->Name ("TonalSilence")->Unit (benchmark::kMicrosecond);
} // namespace

#pragma once

#include <benchmark/benchmark.h>

#include "testing/voice_under_test.h"

/** What every voice benchmark measures alike: one voice on its own parameter set at 48 kHz,
    rendered through its chain for one second of dense hits (one every 125 ms) or of silence
    after a hit has rung out, reported as a real-time factor. */
namespace vamba::bench
{
inline constexpr double sampleRate = 48000.0;
inline constexpr int blockSize = 500;
inline constexpr int blocksPerSecond = 96;
/** 125 ms between hits. */
inline constexpr int blocksPerHit = 12;

/** One voice on its own parameter set as the voice set sets it up, prepared at 48 kHz. */
template <typename VoiceType, typename ParamsType>
struct BenchVoice : test::VoiceUnderTest<VoiceType, ParamsType>
{
    explicit BenchVoice (Voice index) : test::VoiceUnderTest<VoiceType, ParamsType> (index) { this->rig.prepare (sampleRate, blockSize); }
};

/** Seconds of audio per second of work: the real-time factor. */
inline void reportRealTimeFactor (benchmark::State& state)
{
    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

// One second of a hit every 125 ms: the voice sounds throughout, model and chain every block.
template <typename VoiceType, typename ParamsType, Voice index>
void DenseHits (benchmark::State& state)
{
    BenchVoice<VoiceType, ParamsType> bench { index };
    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerSecond; ++b)
        {
            if (b % blocksPerHit == 0)
                bench.rig.press (b % 24 == 0 ? 127 : 64);
            benchmark::DoNotOptimize (bench.rig.render (blockSize));
        }
    }
    reportRealTimeFactor (state);
}

// One second of silence after a hit has rung out past its hold: trigger and silent upkeep only.
template <typename VoiceType, typename ParamsType, Voice index>
void SilenceAfterHold (benchmark::State& state)
{
    BenchVoice<VoiceType, ParamsType> bench { index };
    bench.rig.press();
    while (bench.rig.render (blockSize).first)
    {
    }
    for (auto _ : state)
        for (int b = 0; b < blocksPerSecond; ++b)
            benchmark::DoNotOptimize (bench.rig.render (blockSize));
    reportRealTimeFactor (state);
}
} // namespace vamba::bench

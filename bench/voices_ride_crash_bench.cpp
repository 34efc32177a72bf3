#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/voices/crash.h"
#include "dsp/voices/ride.h"
#include "testing/voice_under_test.h"

namespace
{
using namespace vamba;

constexpr double benchRate = 48000.0;
constexpr int benchBlock = 256;
constexpr int blocksPerSecond = (int) (benchRate / benchBlock);
constexpr int samplesBetweenHits = (int) (0.125 * benchRate);

// One voice on its own parameter set and construction arena.
using RideSetup = test::VoiceUnderTest<dsp::RideVoice, dsp::RideParams>;
using CrashSetup = test::VoiceUnderTest<dsp::CrashVoice, dsp::CrashParams>;

/** Reports seconds of audio rendered per second of processing: the real-time factor. */
void reportRealTimeFactor (benchmark::State& state)
{
    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations() * blocksPerSecond * benchBlock / benchRate,
                                                            benchmark::Counter::kIsRate);
}

// One second of hits every 125 ms, voice and effect chain.
template <typename Setup>
void CymbalDenseHits (benchmark::State& state)
{
    Setup cymbal;
    cymbal.rig.prepare (benchRate, benchBlock);
    int untilHit = 0;
    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerSecond; ++b)
        {
            if (untilHit <= 0)
            {
                cymbal.rig.press (100);
                untilHit += samplesBetweenHits;
            }
            untilHit -= benchBlock;
            benchmark::DoNotOptimize (cymbal.rig.render (benchBlock));
        }
    }
    reportRealTimeFactor (state);
}

// One second of silence once a hit has rung out past its hold: the silent upkeep only.
template <typename Setup>
void CymbalSilence (benchmark::State& state)
{
    Setup cymbal;
    cymbal.rig.prepare (benchRate, benchBlock);
    cymbal.rig.press (100);
    for (int b = 0; b < 10 * blocksPerSecond && cymbal.rig.render (benchBlock).first; ++b)
    {
    }
    for (auto _ : state)
        for (int b = 0; b < blocksPerSecond; ++b)
            benchmark::DoNotOptimize (cymbal.rig.render (benchBlock));
    reportRealTimeFactor (state);
}

BENCHMARK_TEMPLATE (CymbalDenseHits, RideSetup)->Name ("Ride/DenseHits");
BENCHMARK_TEMPLATE (CymbalSilence, RideSetup)->Name ("Ride/Silence");
BENCHMARK_TEMPLATE (CymbalDenseHits, CrashSetup)->Name ("Crash/DenseHits");
BENCHMARK_TEMPLATE (CymbalSilence, CrashSetup)->Name ("Crash/Silence");
} // namespace

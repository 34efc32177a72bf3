/*
 * Benchmarks the closed HatA, closed HatB and open HatB voices, each on its own parameter set at
 * 48 kHz with 256-sample blocks, reporting a real-time factor. The dense-hit runs press the rig
 * every 125 ms for about a second. The silence runs first let one hit ring out, then time about a
 * second of blocks.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/voices/hat_a.h"
#include "dsp/voices/hat_b.h"
#include "testing/voice_under_test.h"

namespace
{
using namespace vamba;

constexpr double benchRate = 48000.0;
constexpr int benchBlock = 256;
// 48000 / 256 is 187.5, which truncates to 187, so one iteration renders 47,872 samples, just
// under a second; the reported factor uses that exact count.
constexpr int blocksPerSecond = (int) (benchRate / benchBlock);
constexpr int samplesBetweenHits = (int) (0.125 * benchRate);

using HatASetup = test::VoiceUnderTest<dsp::HatVoiceA<dsp::HatMode::Closed>, dsp::HatAParams<dsp::HatMode::Closed>>;
using HatBSetup = test::VoiceUnderTest<dsp::HatVoiceB<dsp::HatMode::Closed>, dsp::HatBParams<dsp::HatMode::Closed>>;
using HatOpSetup = test::VoiceUnderTest<dsp::HatVoiceB<dsp::HatMode::Open>, dsp::HatBParams<dsp::HatMode::Open>>;

/** Reports seconds of audio rendered per second of processing: the real-time factor. */
void reportRealTimeFactor (benchmark::State& state)
{
    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations() * blocksPerSecond * benchBlock / benchRate,
                                                            benchmark::Counter::kIsRate);
}

// One second of hits every 125 ms, voice and effect chain.
template <typename Setup>
void HatDenseHits (benchmark::State& state)
{
    Setup hat;
    hat.rig.prepare (benchRate, benchBlock);
    // Keeps the remainder between hits and persists across iterations, so the 6000-sample spacing
    // falls on 256-sample blocks 23 or 24 apart (6000 / 256 = 23.4375) rather than restarting each
    // iteration.
    int untilHit = 0;
    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerSecond; ++b)
        {
            if (untilHit <= 0)
            {
                hat.rig.press (100);
                untilHit += samplesBetweenHits;
            }
            untilHit -= benchBlock;
            benchmark::DoNotOptimize (hat.rig.render (benchBlock));
        }
    }
    reportRealTimeFactor (state);
}

// One second of silence once a hit has rung out past its hold: the silent upkeep only.
template <typename Setup>
void HatSilence (benchmark::State& state)
{
    Setup hat;
    hat.rig.prepare (benchRate, benchBlock);
    hat.rig.press (100);
    // Capped at 10 × 187 blocks, so setup ends even if render keeps returning true as its first
    // value.
    for (int b = 0; b < 10 * blocksPerSecond && hat.rig.render (benchBlock).first; ++b)
    {
    }
    for (auto _ : state)
        for (int b = 0; b < blocksPerSecond; ++b)
            benchmark::DoNotOptimize (hat.rig.render (benchBlock));
    reportRealTimeFactor (state);
}

BENCHMARK_TEMPLATE (HatDenseHits, HatASetup)->Name ("HatA/DenseHits");
BENCHMARK_TEMPLATE (HatSilence, HatASetup)->Name ("HatA/Silence");
BENCHMARK_TEMPLATE (HatDenseHits, HatBSetup)->Name ("HatB/DenseHits");
BENCHMARK_TEMPLATE (HatSilence, HatBSetup)->Name ("HatB/Silence");
BENCHMARK_TEMPLATE (HatDenseHits, HatOpSetup)->Name ("HatOp/DenseHits");
BENCHMARK_TEMPLATE (HatSilence, HatOpSetup)->Name ("HatOp/Silence");
} // namespace

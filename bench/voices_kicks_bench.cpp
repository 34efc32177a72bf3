#include <benchmark/benchmark.h>

#include <type_traits>

#include "dsp/voices/kick_a.h"
#include "dsp/voices/kick_b.h"
#include "testing/voice_under_test.h"

namespace
{
using namespace vamba;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksPerSecond = int (sampleRate) / blockSize;
/** One hit every 125 ms. */
constexpr int hitSpacing = int (sampleRate * 0.125);

/** A kick prepared as the processor prepares it, with MIDI on and the velocity curve in use. */
template <typename Voice, typename Params>
struct BenchKick : test::VoiceUnderTest<Voice, Params>
{
    BenchKick() : test::VoiceUnderTest<Voice, Params> (std::is_same_v<Voice, dsp::KickVoiceA> ? vamba::Voice::Kick_A : vamba::Voice::Kick_B)
    {
        this->rig.prepare (sampleRate, blockSize);
    }
};

void reportRealTime (benchmark::State& state)
{
    // Seconds of audio per second of processing: the real-time factor.
    state.counters["realtime_x"] = benchmark::Counter (double (state.iterations()), benchmark::Counter::kIsRate);
}

/** One second of dense hits through the voice and its chain. */
template <typename Voice, typename Params>
void KickDenseHits (benchmark::State& state)
{
    BenchKick<Voice, Params> kick;
    const auto note = 60 + int (kick.voice.voiceIndex);
    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerSecond; ++b)
        {
            const auto start = b * blockSize;
            const auto nextHit = (start + hitSpacing - 1) / hitSpacing * hitSpacing;
            if (nextHit < start + blockSize)
                kick.rig.noteOn (note, nextHit - start, 100);
            benchmark::DoNotOptimize (kick.rig.render (blockSize));
        }
    }
    reportRealTime (state);
}

/** One second of blocks after the voice has sounded out its hold and gone quiet. */
template <typename Voice, typename Params>
void KickSilentAfterHold (benchmark::State& state)
{
    BenchKick<Voice, Params> kick;
    kick.rig.press();
    while (kick.rig.render (blockSize).first)
    {
    }
    for (auto _ : state)
        for (int b = 0; b < blocksPerSecond; ++b)
            benchmark::DoNotOptimize (kick.rig.render (blockSize));
    reportRealTime (state);
}

BENCHMARK_TEMPLATE (KickDenseHits, dsp::KickVoiceA, dsp::KickAParams)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (KickSilentAfterHold, dsp::KickVoiceA, dsp::KickAParams)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (KickDenseHits, dsp::KickVoiceB, dsp::KickBParams)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (KickSilentAfterHold, dsp::KickVoiceB, dsp::KickBParams)->Unit (benchmark::kMicrosecond);
} // namespace

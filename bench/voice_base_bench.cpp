#include <benchmark/benchmark.h>

#include <vector>

#include "testing/test_voice.h"
#include "testing/voice_fixture.h"

namespace
{
using namespace vamba;

/** One voice with a one-pole model and a one-stage chain, prepared at 48 kHz. */
struct BenchVoice
{
    explicit BenchVoice (int blockSize)
    {
        model.feedback = 0.999f;
        voice.trigger->midiEnabled = true;
        rig.prepare (48000.0, blockSize);
    }

    test::TestVoiceParams params;
    test::TestModelState model;
    test::TestChainState chain;
    chowdsp::ArenaAllocator<std::vector<std::byte>> constructionArena { test::voiceConstructionArenaBytes };
    test::TestVoice voice { params, model, &chain, &constructionArena };
    test::VoiceRig rig { voice };
};

// A silent voice runs its trigger and its silent upkeep only: no model, no chain, no peak scan.
void VoiceBlockSilent (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    BenchVoice bench { blockSize };
    for (auto _ : state)
        benchmark::DoNotOptimize (bench.rig.render (blockSize));
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (VoiceBlockSilent)->Arg (64)->Arg (512);

// A sounding voice renders its model and chain and scans the block for its peak and the guard.
void VoiceBlockSounding (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    BenchVoice bench { blockSize };
    bench.model.floor = 0.01f; // never falls below the silence threshold
    bench.rig.press();
    for (auto _ : state)
        benchmark::DoNotOptimize (bench.rig.render (blockSize));
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (VoiceBlockSounding)->Arg (64)->Arg (512);
} // namespace

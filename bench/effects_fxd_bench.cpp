#include <benchmark/benchmark.h>

#include "dsp/effects/cymbal_eq_effect.h"
#include "dsp/effects/ring_mod_effect.h"
#include "dsp/effects/transistor_drive_effect.h"
#include "testing/filter_response.h"
#include "testing/set_parameter.h"

#include <algorithm>
#include <vector>

namespace
{
using vamba::test::setParameter;
constexpr int blockSize = 480;
constexpr double sampleRate = 48000.0;

/** A sounding voice block through one effect, as a chain runs it: the same noise every block
    (the copy in is part of the measured cost, a few percent). Items are samples, so the reported
    rate gives the cost of one sample. */
void run_effect (benchmark::State& state, vamba::dsp::VoiceEffect& effect)
{
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { effect.prepareToPlay (sampleRate, blockSize) + 8 * blockSize + 256 };
    const auto noise = vamba::test::noise (blockSize);
    std::vector<float> block (noise.size());

    for (auto _ : state)
    {
        std::copy (noise.begin(), noise.end(), block.begin());
        scratch.clear();
        effect.processBlock (chowdsp::BufferView<float> { block.data(), blockSize }, vamba::dsp::VoiceEffect::ScratchArena { scratch });
        benchmark::DoNotOptimize (block[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

/** The ring's amount in percent: 70 as a kit sets it, 100 as the dense kit with every effect at
    its maximum sets it. */
void BM_RingModEffect (benchmark::State& state)
{
    vamba::dsp::RingModParams params { chowdsp::StringLiteral { "hat_b_" } + vamba::dsp::RingModParams::prefix,
                                       chowdsp::StringLiteral { "hat b" },
                                       60.5f,
                                       2.5f,
                                       1500.0f };
    setParameter (*params.ringmod, (float) state.range (0) / 100.0f);
    vamba::dsp::RingModEffect effect { params };
    run_effect (state, effect);
}

/** The drive in percent; at 100 only the circuit is heard, the dry voice is gone. */
void BM_TransistorDriveEffect (benchmark::State& state)
{
    auto params = vamba::dsp::make_transistor_drive (chowdsp::StringLiteral { "tom_low_" }, chowdsp::StringLiteral { "tom low" }, (float) state.range (0) / 100.0f);
    vamba::dsp::TransistorDriveEffect effect { params };
    run_effect (state, effect);
}

void BM_CymbalEQEffect (benchmark::State& state)
{
    vamba::dsp::CymbalEQParams params { chowdsp::StringLiteral { "ride_" } + vamba::dsp::CymbalEQParams::prefix,
                                        chowdsp::StringLiteral { "ride" },
                                        0.6f,
                                        3.5f,
                                        -7.0f,
                                        5.5f };
    vamba::dsp::CymbalEQEffect effect { params };
    run_effect (state, effect);
}
} // namespace

BENCHMARK (BM_RingModEffect)->Arg (70)->Arg (100);
BENCHMARK (BM_TransistorDriveEffect)->Arg (60)->Arg (100);
BENCHMARK (BM_CymbalEQEffect);

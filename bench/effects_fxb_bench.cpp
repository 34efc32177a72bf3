#include <benchmark/benchmark.h>

#include "dsp/effects/exciter_effect.h"
#include "dsp/effects/saturation_effect.h"
#include "dsp/effects/saturation_oversampled.h"
#include "dsp/effects/subharmonics_effect.h"
#include "platform/avx_support.h"
#include "testing/set_parameter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace
{
using vamba::test::setParameter;
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

/** One sounding mono block per iteration: the same noise copied in, then processed in place.
    Items are samples, so the reported rate gives the cost of one sample. */
void run_blocks (benchmark::State& state, vamba::dsp::VoiceEffect& effect)
{
    chowdsp::ArenaAllocator<std::vector<std::byte>> arena { effect.prepareToPlay (sampleRate, blockSize) };
    effect.reset();

    std::vector<float> source (blockSize), block (blockSize);
    std::mt19937 generator { 1 };
    std::uniform_real_distribution<float> distribution { -0.5f, 0.5f };
    for (auto& x : source)
        x = distribution (generator);

    for (auto _ : state)
    {
        std::copy (source.begin(), source.end(), block.begin());
        arena.clear();
        effect.processBlock ({ block.data(), blockSize }, vamba::dsp::VoiceEffect::ScratchArena { arena });
        benchmark::DoNotOptimize (block[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void BM_ExciterEffect (benchmark::State& state)
{
    vamba::dsp::ExciterParams params { chowdsp::StringLiteral { "bench_exciter_" }, chowdsp::StringLiteral { "bench" }, 2000.0f, 0.5f, 1.0f, 0.5f };
    vamba::dsp::ExciterEffect effect { params };
    run_blocks (state, effect);
}

void BM_SubharmonicsEffect (benchmark::State& state)
{
    vamba::dsp::SubharmonicsParams params { chowdsp::StringLiteral { "bench_sub_" }, chowdsp::StringLiteral { "bench" }, 1.0f, 0.5f, 22.5f, 100.0f, 100.0f, 1.0f, 10.0f };
    vamba::dsp::SubharmonicsEffect effect { params };
    run_blocks (state, effect);
}

void BM_SaturationEffect (benchmark::State& state)
{
    vamba::dsp::SaturationParams params { chowdsp::StringLiteral { "bench_sat_" }, chowdsp::StringLiteral { "bench" }, 6.0f, 0.5f, 0.0f };
    setParameter (*params.saturation, (float) state.range (0) / 100.0f);
    vamba::dsp::SaturationEffect effect { params };
    run_blocks (state, effect);
}

/** The saturation's oversampled core alone (up-sampling, the hysteresis model on twice the
    samples, down-sampling) on a decaying low tone over the bias, in the default encoding (0) or
    the AVX one (1) where the processor has it. Items are host-rate samples. */
void BM_SaturationOversampled (benchmark::State& state)
{
    const auto useAvx = state.range (0) != 0;
    if (useAvx && ! vamba::avx_acceleration_available())
    {
        state.SkipWithError ("no AVX here");
        return;
    }

    vamba::dsp::SaturationOversampler oversampling;
    oversampling.prepare (blockSize);
    vamba::dsp::hysteresis::HysteresisProcessing model;
    model.set_sample_rate (2.0 * sampleRate);
    model.set_saturation (0.5f);

    std::vector<float> source (blockSize), block (blockSize);
    for (int n = 0; n < blockSize; ++n)
        source[(size_t) n] = (float) (0.01 + 0.8 * std::exp (-3.0 * n / blockSize) * std::sin (2.0 * std::numbers::pi * 80.0 * n / sampleRate));

    for (auto _ : state)
    {
        std::copy (source.begin(), source.end(), block.begin());
        vamba::dsp::process_oversampled (oversampling, model, block.data(), blockSize, nullptr, useAvx);
        benchmark::DoNotOptimize (block[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (BM_ExciterEffect);
BENCHMARK (BM_SubharmonicsEffect);
// Saturation at 0 (switched out: the smoother and a partial reset), at 50 % and at full.
BENCHMARK (BM_SaturationEffect)->Arg (0)->Arg (50)->Arg (100);
BENCHMARK (BM_SaturationOversampled)->Arg (0)->Arg (1);

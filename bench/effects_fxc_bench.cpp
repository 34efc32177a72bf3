#include <benchmark/benchmark.h>

#include "dsp/effects/compressor_effect.h"
#include "dsp/effects/disperser_effect.h"
#include "dsp/effects/fixed_voice_effects_chain.h"
#include "dsp/effects/transient_shaper_effect.h"
#include "testing/set_parameter.h"

#include <algorithm>
#include <memory>
#include <random>
#include <span>
#include <vector>

namespace
{
using vamba::test::setParameter;
using namespace vamba::dsp;
using chowdsp::StringLiteral;

constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

/** Runs a prepared effect on a sounding one-channel block at 48 kHz: each iteration refills the
    block with decaying noise hits and shapes it in place. Items are samples, so the reported rate
    gives the cost of one sample (the refill included). */
void run_mono_blocks (benchmark::State& state, VoiceEffect& effect)
{
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch (effect.prepareToPlay (sampleRate, blockSize));
    effect.updateParametersInactive();

    std::mt19937 rng (1);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> source (blockSize), block (blockSize);
    for (int n = 0; n < blockSize; ++n)
        source[(size_t) n] = noise (rng) * std::exp (-(float) n / 200.0f);

    for (auto _ : state)
    {
        std::copy (source.begin(), source.end(), block.begin());
        const auto frame = scratch.create_frame();
        effect.processBlock (chowdsp::BufferView<float> { block.data(), blockSize }, chowdsp::ArenaAllocator<std::span<std::byte>> { scratch });
        benchmark::DoNotOptimize (block[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

auto makeTransientParams() { return std::make_unique<TransientParams> (StringLiteral { "snare_a_" } + TransientParams::prefix, StringLiteral { "snare a" }, 0.6f, 0.5f, 0.5f); }
auto makeCompressorParams() { return std::make_unique<CompressorParams> (StringLiteral { "snare_a_" } + CompressorParams::prefix, StringLiteral { "snare a" }, 25.0f, 0.5f); }

auto makeDisperserParams (float dispersion)
{
    auto params = std::make_unique<DisperserParams> (StringLiteral { "snare_a_" } + DisperserParams::prefix, StringLiteral { "snare a" }, 400.0f, 0.3f);
    setParameter (*params->dispersion, dispersion);
    return params;
}

void BM_TransientShaperEffect (benchmark::State& state)
{
    auto params = makeTransientParams();
    TransientShaperEffect effect (*params);
    run_mono_blocks (state, effect);
}

void BM_CompressorEffect (benchmark::State& state)
{
    auto params = makeCompressorParams();
    CompressorEffect effect (*params);
    run_mono_blocks (state, effect);
}

void BM_DisperserEffectFourWide (benchmark::State& state)
{
    auto params = makeDisperserParams (0.7f);
    DisperserEffect effect (*params, DisperserGrouping::FourWide);
    run_mono_blocks (state, effect);
}

/** Eight wide where this processor runs AVX; four wide otherwise (the label says which). */
void BM_DisperserEffectEightWide (benchmark::State& state)
{
    auto params = makeDisperserParams (0.7f);
    DisperserEffect effect (*params, DisperserGrouping::EightWide);
    state.SetLabel (effect.getGrouping() == DisperserGrouping::EightWide ? "eight wide" : "four wide (no AVX)");
    run_mono_blocks (state, effect);
}

/** At zero dispersion the bank is skipped: the cost of the switched-out effect. */
void BM_DisperserEffectSwitchedOut (benchmark::State& state)
{
    auto params = makeDisperserParams (0.0f);
    DisperserEffect effect (*params);
    run_mono_blocks (state, effect);
}

/** The three in one chain, built in a construction arena as a voice builds its own. */
void BM_DisperserShaperCompressorChain (benchmark::State& state)
{
    auto disperser = makeDisperserParams (0.7f);
    auto transients = makeTransientParams();
    auto compressor = makeCompressorParams();
    using Chain = FixedVoiceEffectsChain<DisperserEffect, TransientShaperEffect, CompressorEffect>;
    chowdsp::ArenaAllocator<std::vector<std::byte>> arena (8192);
    auto chain = Chain::placeIn (arena, *disperser, *transients, *compressor);
    run_mono_blocks (state, *chain);
}
} // namespace

BENCHMARK (BM_TransientShaperEffect);
BENCHMARK (BM_CompressorEffect);
BENCHMARK (BM_DisperserEffectFourWide);
BENCHMARK (BM_DisperserEffectEightWide);
BENCHMARK (BM_DisperserEffectSwitchedOut);
BENCHMARK (BM_DisperserShaperCompressorChain);

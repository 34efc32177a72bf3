/*
 * Compares pairs of kernels on 512-sample blocks: the four-wide algebraic soft clip against its
 * exact scalar form, LcgNoise's Gaussian fill against GaussianNoise's block output, and a DPW
 * sawtooth in one float lane against four lanes of float4. Each benchmark reports items as samples
 * so the rates line up, and the four-lane case scales its count to lane samples.
 */
#include <benchmark/benchmark.h>

#include "dsp/kit/maths/algebraic_soft_clip.h"
#include "dsp/kit/sources/dpw_sawtooth.h"
#include "dsp/kit/sources/gaussian_noise.h"
#include "dsp/kit/sources/lcg_noise.h"

#include <vector>

namespace
{
constexpr int blockSize = 512;

std::vector<float> test_block()
{
    std::vector<float> block (blockSize);
    for (int n = 0; n < blockSize; ++n)
        block[(size_t) n] = (float) ((n * 37) % 200 - 100) * 0.01f;
    return block;
}

void SoftClipFourWide (benchmark::State& state)
{
    const auto input = test_block();
    auto block = input;
    for (auto _ : state)
    {
        // Restoring the input on each iteration keeps the clipper working on the same ramp rather
        // than on its own already clipped output.
        block = input;
        vamba::dsp::algebraic_soft_clip (block.data(), blockSize, 2.5f);
        benchmark::DoNotOptimize (block.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (SoftClipFourWide);

void SoftClipScalarExact (benchmark::State& state)
{
    const auto input = test_block();
    auto block = input;
    for (auto _ : state)
    {
        block = input;
        for (auto& sample : block)
            sample = vamba::dsp::algebraic_soft_clip_exact (sample, 2.5f);
        benchmark::DoNotOptimize (block.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (SoftClipScalarExact);

void GaussianNoiseLcgPairs (benchmark::State& state)
{
    vamba::dsp::LcgNoise noise { 336860180u };
    std::vector<float> block (blockSize + 4);
    for (auto _ : state)
    {
        noise.fillGaussian (block.data(), blockSize);
        benchmark::DoNotOptimize (block.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (GaussianNoiseLcgPairs);

void GaussianNoiseJuceRandom (benchmark::State& state)
{
    vamba::dsp::GaussianNoise noise;
    noise.prepare (blockSize);
    noise.setSeed (0x123456);
    for (auto _ : state)
        benchmark::DoNotOptimize (noise.processBlock().getReadPointer (0));
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (GaussianNoiseJuceRandom);

void DpwSawtoothOneLane (benchmark::State& state)
{
    vamba::dsp::DpwSawtooth<float> saw;
    saw.prepare (48000.0f);
    saw.setFrequency (598.7f);
    saw.reset (-1.0f);
    std::vector<float> block (blockSize);
    for (auto _ : state)
    {
        for (auto& sample : block)
            sample = saw.processSample();
        benchmark::DoNotOptimize (block.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (DpwSawtoothOneLane);

/** Four lanes per step: items count lane samples, so the figure compares with one lane directly. */
void DpwSawtoothFourLanes (benchmark::State& state)
{
    vamba::dsp::DpwSawtooth<vamba::dsp::float4> saw;
    saw.prepare (48000.0f);
    saw.setFrequency (vamba::dsp::float4 (598.7f));
    saw.reset (vamba::dsp::float4 (-1.0f));
    std::vector<float> block (blockSize);
    for (auto _ : state)
    {
        for (auto& sample : block)
            sample = xsimd::hadd (saw.processSample());
        benchmark::DoNotOptimize (block.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize * 4);
}
BENCHMARK (DpwSawtoothFourLanes);
} // namespace

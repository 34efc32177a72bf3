#include "dsp/voices/bridged_t_resonator.h"
#include "dsp/voices/kick_pulse_shaper.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int blockSize = 512;

/** Trigger-like input: a 1 ms pulse at the start of every block. */
std::vector<float> pulseBlock()
{
    std::vector<float> block (blockSize, 0.0f);
    for (int n = 0; n < 48; ++n)
        block[(size_t) n] = 1.0f;
    return block;
}
} // namespace

// The diode pulse shaper: input low-pass, one pass up and down the tree and one omega per sample.
static void BM_KickPulseShaperPerSample (benchmark::State& state)
{
    vamba::dsp::KickPulseShaper shaper;
    shaper.prepare (48000.0f);
    shaper.setInputCutoff (3000.0f);
    const auto input = pulseBlock();
    auto block = input;
    for (auto _ : state)
    {
        block = input;
        shaper.processBlock (chowdsp::BufferView<float> { block.data(), blockSize });
        benchmark::DoNotOptimize (block.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_KickPulseShaperPerSample);

// The bridged-T resonator stepped alone: one 5 x 5 scattering per sample.
static void BM_BridgedTSamplePerSample (benchmark::State& state)
{
    vamba::dsp::KickResonatorWDF resonator;
    resonator.prepare (48000.0f);
    resonator.setComponentParameters (1.0e6f, 53800.0f, 1.0e-8f);
    const auto input = pulseBlock();
    float sink = 0.0f;
    for (auto _ : state)
    {
        for (float x : input)
            sink += resonator.processSample (x);
        benchmark::DoNotOptimize (sink);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_BridgedTSamplePerSample);

// As kick b runs it: the closed-form matrix recomputed before every sample.
static void BM_BridgedTRetunedPerSample (benchmark::State& state)
{
    vamba::dsp::KickResonatorWDF resonator;
    resonator.prepare (48000.0f);
    const auto input = pulseBlock();
    float sink = 0.0f;
    for (auto _ : state)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            resonator.setComponentParameters (1.0e6f, 53800.0f, 1.0e-8f * (1.0f + 1.0e-4f * (float) n));
            sink += resonator.processSample (input[(size_t) n]);
        }
        benchmark::DoNotOptimize (sink);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_BridgedTRetunedPerSample);

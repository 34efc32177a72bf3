#include <benchmark/benchmark.h>

#include "dsp/kit/resampling/repitched_source.h"
#include "dsp/kit/resampling/src_resampler.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"

#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

/** A source that costs next to nothing, so the measure is the repitching frame and the converter. */
struct NoiseSource : chowdsp::RepitchedSource<chowdsp::ResamplingTypes::SRCResampler<SRC_LINEAR>>
{
    NoiseSource() : RepitchedSource (2.75f) {}
    void prepareRepitched (const juce::dsp::ProcessSpec&) override {}
    void resetRepitched() override {}
    void processRepitched (const chowdsp::BufferView<float>& block) override
    {
        for (int n = 0; n < block.getNumSamples(); ++n)
            block.getWritePointer (0)[n] = (float) ((state = state * 196314165u + 907633515u) >> 8) * 5.9604645e-8f - 0.5f;
    }
    unsigned state = 1u;
};

/** Cost per host sample of a repitched block at the factor range(0) / 100. */
void RepitchedSourcePerSample (benchmark::State& state)
{
    NoiseSource source;
    source.prepare ({ sampleRate, (juce::uint32) blockSize, 1 });
    source.setRepitchFactor ((float) state.range (0) / 100.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize (source.process (blockSize).getReadPointer (0));
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (RepitchedSourcePerSample)->Arg (40)->Arg (100)->Arg (150)->Arg (250);

/** Cost per sample of a smoother that glides all the time (the target flips every block). */
template <typename SmoothingType>
void SmootherGlidingPerSample (benchmark::State& state)
{
    chowdsp::SmoothedBufferValue<float, SmoothingType> smoother;
    smoother.setRampLength (0.05);
    smoother.prepare (sampleRate, blockSize);
    smoother.reset (1.0f);
    bool high = false;
    for (auto _ : state)
    {
        smoother.process ((high = ! high) ? 2.0f : 1.0f, blockSize);
        benchmark::DoNotOptimize (smoother.getSmoothedBuffer());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK_TEMPLATE (SmootherGlidingPerSample, juce::ValueSmoothingTypes::Linear);
BENCHMARK_TEMPLATE (SmootherGlidingPerSample, juce::ValueSmoothingTypes::Multiplicative);

/** Cost per sample of a settled smoother: one constant fill per block. */
void SmootherSettledPerSample (benchmark::State& state)
{
    chowdsp::SmoothedBufferValue<float> smoother;
    smoother.prepare (sampleRate, blockSize);
    smoother.reset (1.0f);
    for (auto _ : state)
    {
        smoother.process (1.0f, blockSize);
        benchmark::DoNotOptimize (smoother.getSmoothedBuffer());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (SmootherSettledPerSample);
} // namespace

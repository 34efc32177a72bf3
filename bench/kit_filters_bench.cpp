/*
 * Measures the per-sample cost of chowdsp lowpass filters at 48 kHz on 512-sample blocks.
 * run_blocks holds the shared loop for steady coefficients: it copies one noise block into each
 * channel, wraps the channels in a BufferView and filters that view in place on every iteration,
 * so both the filter state and the signal carry over. The modulated case instead sets a new cutoff
 * before each sample and steps one sample at a time.
 */
#include <benchmark/benchmark.h>

#include "dsp/kit/filters/nth_order_filter.h"
#include "dsp/kit/filters/state_variable_filter.h"
#include "testing/filter_response.h"

#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

/** Block processing with steady coefficients, as a voice or the master chain runs a filter.
    Items are samples per channel, so the reported rate gives the cost of one sample. */
template <typename Filter>
void run_blocks (benchmark::State& state, Filter& filter, int numChannels)
{
    std::vector<std::vector<float>> channels ((std::size_t) numChannels, vamba::test::noise (blockSize));
    // Only two pointers exist, so numChannels must be 1 or 2. With 1, both entries point at
    // channels[0] and the view reads only the first.
    float* pointers[2] { channels[0].data(), channels[(std::size_t) numChannels - 1].data() };
    const chowdsp::BufferView<float> block { pointers, numChannels, blockSize };

    for (auto _ : state)
    {
        filter.processBlock (block);
        benchmark::DoNotOptimize (pointers[0][0]);
        benchmark::ClobberMemory();
    }
    // Items ignore the channel count, so the stereo rate is per frame: 1,000 iterations report
    // 512,000 items for mono and stereo alike.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void BM_StateVariableFilterMono (benchmark::State& state)
{
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Lowpass, 1> filter;
    filter.prepare (sampleRate);
    filter.setCutoffFrequency (2000.0f);
    run_blocks (state, filter, 1);
}

void BM_StateVariableFilterStereo (benchmark::State& state)
{
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Lowpass, 2> filter;
    filter.prepare (sampleRate);
    filter.setCutoffFrequency (2000.0f);
    run_blocks (state, filter, 2);
}

void BM_NthOrderFilter6Mono (benchmark::State& state)
{
    chowdsp::NthOrderFilter<float, 6, chowdsp::StateVariableFilterType::Lowpass> filter;
    filter.prepare (sampleRate);
    filter.setCutoffFrequency (150.0f);
    run_blocks (state, filter, 1);
}

/** The gliding path: new coefficients (one tan per section) before every sample. */
void BM_StateVariableFilterMonoModulated (benchmark::State& state)
{
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Lowpass, 1> filter;
    filter.prepare (sampleRate);
    auto noise = vamba::test::noise (blockSize);
    for (auto _ : state)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            // The cutoff climbs 1 Hz per sample, from 1000 Hz at n = 0 to 1511 Hz at n = 511, so
            // every call within a block sets a different value.
            filter.setCutoffFrequency (1000.0f + (float) n);
            noise[(std::size_t) n] = filter.processSample (0, noise[(std::size_t) n]);
        }
        benchmark::DoNotOptimize (noise[0]);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (BM_StateVariableFilterMono);
BENCHMARK (BM_StateVariableFilterStereo);
BENCHMARK (BM_NthOrderFilter6Mono);
BENCHMARK (BM_StateVariableFilterMonoModulated);

#include <benchmark/benchmark.h>

#include "dsp/effects/hysteresis_lanes.h"
#include "platform/avx_support.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr double oversampledRate = 96000.0;
constexpr int count = 1024;

/** N hysteresis models over one oversampled block each (a decaying low tone over the bias, each
    model at its own amount): side by side in lanes (mode 1), or each alone in the AVX encoding
    (mode 0), as the saturation ran them before. Items are oversampled samples of all models. */
void BM_HysteresisLanes (benchmark::State& state)
{
    const auto numModels = (size_t) state.range (0);
    const auto sideBySide = state.range (1) != 0;
    const auto useAvx = vamba::avx_acceleration_available();

    std::vector<vamba::dsp::hysteresis::HysteresisProcessing> models (numModels);
    std::vector<std::vector<float>> blocks (numModels, std::vector<float> (count));
    std::vector<float> source (count);
    for (int n = 0; n < count; ++n)
        source[(size_t) n] = (float) (0.01 + 0.8 * std::exp (-3.0 * n / count) * std::sin (2.0 * std::numbers::pi * 80.0 * n / oversampledRate));

    std::vector<vamba::dsp::hysteresis::Lane> lanes;
    for (size_t m = 0; m < numModels; ++m)
    {
        models[m].set_sample_rate (oversampledRate);
        models[m].set_saturation (0.3f + 0.1f * (float) m);
        lanes.push_back ({ &models[m], blocks[m].data(), count, nullptr });
    }

    for (auto _ : state)
    {
        for (auto& block : blocks)
            std::copy (source.begin(), source.end(), block.begin());
        if (sideBySide)
            vamba::dsp::hysteresis::run_lanes (lanes, useAvx);
        else
            for (const auto& lane : lanes)
                vamba::dsp::hysteresis::run_lane_alone (lane, useAvx);
        benchmark::DoNotOptimize (blocks[0][0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) (numModels * count));
}
} // namespace

BENCHMARK (BM_HysteresisLanes)->ArgsProduct ({ { 1, 2, 3, 4, 8, 18 }, { 0, 1 } });

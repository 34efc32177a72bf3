#include <benchmark/benchmark.h>

#include "dsp/effects/send_reverb.h"
#include "dsp/params/reverb_params.h"

#include <array>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int blockSize = 480;
constexpr double sampleRate = 48000.0;

/** The awake reverb on a stereo send bus at 48 kHz, fed noise every block (the copy in is part of
    the measured cost). Items are samples, so the reported rate gives the cost of one stereo sample. */
void BM_ReverbSend (benchmark::State& state)
{
    chowdsp::ParamHolder root;
    vamba::dsp::ReverbParams params { &root };
    auto reverb = std::make_unique<vamba::dsp::ReverbSend> (params);
    reverb->prepareSendEffect (sampleRate, blockSize);

    std::mt19937 random { 3 };
    std::uniform_real_distribution<float> dist { -0.5f, 0.5f };
    std::array<std::vector<float>, 2> noise, bus;
    for (int ch = 0; ch < 2; ++ch)
    {
        noise[(size_t) ch].resize (blockSize);
        for (auto& x : noise[(size_t) ch])
            x = dist (random);
        bus[(size_t) ch].resize (blockSize);
    }

    for (auto _ : state)
    {
        bus = noise;
        float* channels[2] { bus[0].data(), bus[1].data() };
        reverb->has_input = true;
        reverb->processSendEffect (chowdsp::BufferView<float> { channels, 2, blockSize }, 120.0);
        benchmark::DoNotOptimize (bus[0][0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_ReverbSend);
} // namespace

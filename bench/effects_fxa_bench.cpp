/*
 * Measures the cost per sample of the filter, the tilt EQ and the two fixed master chains at 48
 * kHz on 480-sample blocks. Each benchmark builds its parameters, sets the knobs it needs before
 * building the effect, and passes the effect to run_effect. run_effect prepares the effect, sizes
 * a scratch arena from what prepareToPlay reports and processes refreshed noise in place. The
 * gliding filter runs its own loop so that it can move the knobs between blocks while the timer is
 * paused.
 */
#include <benchmark/benchmark.h>

#include "dsp/effects/filter_effect.h"
#include "dsp/effects/fixed_voice_effects_chain.h"
#include "dsp/effects/master_clipper.h"
#include "dsp/effects/master_limiter_effect.h"
#include "dsp/effects/tilt_eq_effect.h"
#include "dsp/params/mixer_params.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"

#include <memory>

namespace
{
using vamba::test::setParameter;
using namespace vamba::dsp;

constexpr int blockSize = 480;
constexpr double sampleRate = 48000.0;

/** Runs `effect` on a sounding block of noise, refilled before every block so that filters never
    settle into silence. Items are samples per channel: the rate reads as the cost of one sample. */
void run_effect (benchmark::State& state, VoiceEffect& effect, int numChannels)
{
    // prepareToPlay reports the scratch bytes one block needs; the 4096 extra bytes give the arena
    // slack above that figure.
    const auto scratchBytes = effect.prepareToPlay (sampleRate, blockSize) + 4096;
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { scratchBytes };

    const auto source = vamba::test::noise (blockSize, 0.8f);
    vamba::test::Channels channels ((size_t) numChannels, source);
    // For one channel both pointers name the same buffer and the view reads only the first; for
    // two they are the left and right channels.
    float* pointers[2] { channels[0].data(), channels[(size_t) numChannels - 1].data() };
    const chowdsp::BufferView<float> block { pointers, numChannels, blockSize };

    for (auto _ : state)
    {
        for (auto& channel : channels)
            std::copy (source.begin(), source.end(), channel.begin());
        effect.processBlock (block, VoiceEffect::ScratchArena { scratch });
        // Emptying the arena after each block lets the next block allocate from the start again,
        // so the fixed-size arena never runs out.
        scratch.clear();
        benchmark::DoNotOptimize (pointers[0][0]);
        benchmark::ClobberMemory();
    }
    // Counted per channel: a stereo run of 1000 iterations reports 480000 items, not 960000.
    state.SetItemsProcessed (state.iterations() * blockSize);
}

auto make_filter_params()
{
    return std::make_unique<FilterParams> (chowdsp::StringLiteral { "kick_a_filter_" }, chowdsp::StringLiteral { "kick a" }, false);
}

void BM_FilterEffectMonoSteady (benchmark::State& state)
{
    auto params = make_filter_params();
    // Set before the filter is built, so it starts at these cutoffs and keeps them throughout.
    setParameter (*params->lpf_freq_hz, 3000.0f);
    setParameter (*params->hpf_freq_hz, 80.0f);
    FilterEffect filter { *params };
    run_effect (state, filter, 1);
}

/** The worst case: a knob that never stops moving, so both stages take new coefficients every sample. */
void BM_FilterEffectMonoGliding (benchmark::State& state)
{
    auto params = make_filter_params();
    FilterEffect filter { *params };
    const auto scratchBytes = filter.prepareToPlay (sampleRate, blockSize);
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { scratchBytes + 4096 };
    auto samples = vamba::test::noise (blockSize, 0.8f);
    const chowdsp::BufferView<float> block { samples.data(), blockSize };

    bool high = false;
    for (auto _ : state)
    {
        // Setting the knobs stays out of the timing, so only the block's processing is measured
        // while the cutoffs swap between 2000 and 6000 Hz and between 60 and 200 Hz.
        state.PauseTiming();
        setParameter (*params->lpf_freq_hz, high ? 6000.0f : 2000.0f);
        setParameter (*params->hpf_freq_hz, high ? 200.0f : 60.0f);
        high = ! high;
        state.ResumeTiming();
        filter.processBlock (block, VoiceEffect::ScratchArena { scratch });
        scratch.clear();
        benchmark::DoNotOptimize (samples[0]);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void BM_TiltEQEffectMono (benchmark::State& state)
{
    vamba::dsp::TiltEQParams params { chowdsp::StringLiteral { "kick_a_tilt_" }, chowdsp::StringLiteral { "kick a" }, 1000.0f, 0.5f };
    TiltEQEffect tilt { params };
    run_effect (state, tilt, 1);
}

void BM_MasterChainStereo (benchmark::State& state)
{
    MixerParams::MasterEffectsParams params;
    setParameter (*params.filter.lpf_freq_hz, 12000.0f);
    setParameter (*params.filter.hpf_freq_hz, 40.0f);
    // The chain is constructed inside these 65536 bytes, so the arena has to live at least as long
    // as the chain does.
    chowdsp::ArenaAllocator<std::vector<std::byte>> arena { 1 << 16 };
    FixedVoiceEffectsChain<FilterEffect, MasterLimiterEffect, MasterClipper> chain { arena, params.filter, params.limiter, params.clipper };
    run_effect (state, chain, 2);
}

void BM_OutputBusChainStereo (benchmark::State& state)
{
    MixerParams::MasterEffectsParams params;
    chowdsp::ArenaAllocator<std::vector<std::byte>> arena { 1 << 16 };
    // Only the shared limiter and clipper, at their default settings, with no filter stage.
    FixedVoiceEffectsChain<MasterLimiterEffect, MasterClipper> chain { arena, params.shared_limiter, params.shared_clipper };
    run_effect (state, chain, 2);
}
} // namespace

BENCHMARK (BM_FilterEffectMonoSteady);
BENCHMARK (BM_FilterEffectMonoGliding);
BENCHMARK (BM_TiltEQEffectMono);
BENCHMARK (BM_MasterChainStereo);
BENCHMARK (BM_OutputBusChainStereo);

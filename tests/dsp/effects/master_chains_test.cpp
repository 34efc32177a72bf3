/*
 * Tests FixedVoiceEffectsChain in two set-ups built from one MasterEffectsParams: the main chain
 * with filter, limiter and clipper on the params' own groups, and sixteen bus chains of limiter
 * and clipper built on shared_limiter and shared_clipper. The checks cover names, the parameter
 * groups each chain exposes, the scratch size prepareToPlay returns, scratch given back after
 * processBlock, the output ceiling, equality with a bus chain while the filter is open, master
 * knobs reaching every bus, no heap use on the audio path, and bounds on a stress signal.
 */
#include <gtest/gtest.h>

#include "dsp/effects/filter_effect.h"
#include "dsp/effects/fixed_voice_effects_chain.h"
#include "dsp/effects/master_clipper.h"
#include "dsp/effects/master_limiter_effect.h"
#include "dsp/kit/maths/fast_db.h"
#include "dsp/params/mixer_params.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/sound_measures.h"

#include <array>
#include <cmath>
#include <memory>

namespace master_chains_test
{
using namespace vamba::dsp;
using namespace vamba::test;

using MasterChain = FixedVoiceEffectsChain<FilterEffect, MasterLimiterEffect, MasterClipper>;
using BusChain = FixedVoiceEffectsChain<MasterLimiterEffect, MasterClipper>;
using ConstructionArena = chowdsp::ArenaAllocator<std::vector<std::byte>>;

constexpr double fs = 48000.0;
// 480 samples is 10 ms at 48 kHz.
constexpr int blockSize = 480;
constexpr int numBuses = 16;

/** The main output's chain and the sixteen further outputs' chains, all from one master set,
    as the mixer builds them. */
struct Outputs
{
    // Members are built in declaration order, so params and arena exist before master, which is
    // built from both.
    std::unique_ptr<MixerParams::MasterEffectsParams> params = std::make_unique<MixerParams::MasterEffectsParams>();
    ConstructionArena arena { 1 << 20 };
    MasterChain master { arena, params->filter, params->limiter, params->clipper };
    // The buses are built in the constructor from the same arena and the shared limiter and
    // clipper params, so one knob reaches all sixteen.
    std::array<std::unique_ptr<BusChain>, numBuses> buses;

    Outputs()
    {
        for (auto& bus : buses)
            bus = std::make_unique<BusChain> (arena, params->shared_limiter, params->shared_clipper);
    }

    // The scratch sizes prepareToPlay returns are dropped here; only the scratch test reads them.
    void prepare()
    {
        master.prepareToPlay (fs, blockSize);
        for (auto& bus : buses)
            bus->prepareToPlay (fs, blockSize);
    }
};

TEST (MasterChains, NameThemselvesLikeEveryFixedChain)
{
    Outputs outputs;
    EXPECT_EQ (outputs.master.getName(), "Fixed Effects Chain");
    EXPECT_EQ (outputs.buses[0]->getName(), "Fixed Effects Chain");
}

TEST (MasterChains, MasterChainOffersOnlyTheFilterGroup)
{
    Outputs outputs;
    EXPECT_TRUE (outputs.master.getParams().empty());

    const auto groups = outputs.master.getTweakParams();
    ASSERT_EQ (groups.size(), 1u);
    EXPECT_EQ (groups[0].name, "Filter");
    ASSERT_EQ (groups[0].params.size(), 3u);
    EXPECT_EQ (groups[0].params[0], outputs.params->filter.hpf_freq_hz.get());
    EXPECT_EQ (groups[0].params[1], outputs.params->filter.lpf_freq_hz.get());
    EXPECT_EQ (groups[0].params[2], outputs.params->filter.resonance.get());
}

TEST (MasterChains, BusChainOffersNoKnobsAndNoGroups)
{
    Outputs outputs;
    EXPECT_TRUE (outputs.buses[0]->getParams().empty());
    EXPECT_TRUE (outputs.buses[0]->getTweakParams().empty());
}

TEST (MasterChains, ScratchNeedIsTheHungriestEffects)
{
    Outputs outputs;
    // Filter 16 bytes per sample; limiter and clipper 8 each.
    EXPECT_EQ (outputs.master.prepareToPlay (fs, blockSize), 16u * blockSize);
    // The need is the largest single effect's, not the sum: 16 * 480 = 7680 bytes for the master
    // chain and 8 * 480 = 3840 for a bus chain.
    EXPECT_EQ (outputs.buses[0]->prepareToPlay (fs, blockSize), 8u * blockSize);
}

TEST (MasterChains, RunAStereoBlockInPlaceAndGiveTheScratchBack)
{
    Outputs outputs;
    outputs.prepare();
    setParameter (*outputs.params->filter.lpf_freq_hz, 5000.0f); // the filter fades in: stereo copies too

    ConstructionArena scratch { 1 << 16 };
    Channels block { noise (blockSize, 3.0f), noise (blockSize, 3.0f, 9u) };
    float* pointers[] = { block[0].data(), block[1].data() };
    const chowdsp::BufferView<float> view { pointers, 2, blockSize };

    for (VoiceEffect* chain : { static_cast<VoiceEffect*> (&outputs.master), static_cast<VoiceEffect*> (outputs.buses[3].get()) })
    {
        // The 100 bytes taken first check that the chain returns the arena to the owner's mark
        // rather than clearing it.
        scratch.allocate_bytes (100, 16); // the owner's own use before the chain
        const auto before = scratch.get_bytes_used();
        chain->processBlock (view, VoiceEffect::ScratchArena { scratch });
        EXPECT_EQ (scratch.get_bytes_used(), before);
        scratch.clear();
    }

    const auto c = fast_db_to_gain (-0.1f);
    EXPECT_LE (measure::peak (block[0]), c);
    EXPECT_LE (measure::peak (block[1]), c);
}

TEST (MasterChains, OpenMasterFilterLeavesTheMasterChainEqualToABusChain)
{
    Outputs outputs;
    outputs.prepare();
    Channels viaMaster { noise (4800, 2.0f), noise (4800, 2.0f, 4u) };
    auto viaBus = viaMaster;

    EffectBlockRunner runner;
    runner.process (outputs.master, viaMaster, blockSize);
    runner.process (*outputs.buses[7], viaBus, blockSize);
    // With the filter left at its defaults the two chains must give bit-identical samples on both
    // channels.
    EXPECT_EQ (viaMaster, viaBus);
}

TEST (MasterChains, MasterLimiterKnobActsOnEveryBusChain)
{
    Outputs outputs;
    auto& limiter = outputs.params->limiter;
    setParameter (*limiter.drive, 0.0f);
    setParameter (*limiter.drive_offset, 0.0f);
    setParameter (*limiter.hpf, 10.0f);
    setParameter (*limiter.knee, 0.0f);
    outputs.prepare();
    for (auto& bus : outputs.buses)
        bus->reset();

    // With k = 1 / c squared, clip(y) = y / sqrt(1 + y^2 / c^2), which rises toward the -0.1 dB
    // ceiling c as y grows.
    const auto k = 1.0f / std::pow (fast_db_to_gain (-0.1f), 2.0f);
    const auto clip = [k] (double y) { return y / std::sqrt (1.0 + k * y * y); };

    // Half scale is below the limiter's threshold: only the clipper's soft curve shapes it.
    // With +12 dB of drive the level x is over it, and the limiter leaves sqrt x.
    const double x = 0.5 * fast_db_to_gain (12.0f);
    struct Step
    {
        float driveDb;
        double expected;
    };
    const Step steps[] = { { 0.0f, clip (0.5) }, { 12.0f, clip (std::sqrt (x)) } };

    EffectBlockRunner runner;
    for (auto [driveDb, expected] : steps)
    {
        setParameter (*limiter.drive, driveDb);
        for (int bus = 0; bus < numBuses; ++bus)
        {
            // Eight blocks give the chain time to settle, so only the last sample is compared.
            Channels block { Signal (8 * blockSize, 0.5f), Signal (8 * blockSize, 0.5f) };
            runner.process (*outputs.buses[(size_t) bus], block, blockSize);
            EXPECT_NEAR (block[0].back(), expected, 1.0e-3) << "bus " << bus << ", drive " << driveDb;
            // Both channels carry the same level, so they must come out exactly alike.
            EXPECT_EQ (block[1].back(), block[0].back());
        }
    }
}

TEST (MasterChains, MasterClipperCeilingBoundsEveryBusChain)
{
    Outputs outputs;
    setParameter (*outputs.params->clipper.ceiling, -6.0f);
    outputs.prepare();
    for (auto& bus : outputs.buses)
        bus->reset();

    EffectBlockRunner runner;
    for (auto& bus : outputs.buses)
    {
        Channels block { noise (2 * blockSize, 4.0f), noise (2 * blockSize, 4.0f, 21u) };
        runner.process (*bus, block, blockSize);
        // The -6 dB ceiling is a gain of about 0.50, and noise of amplitude 4 must stay under it
        // on every bus.
        EXPECT_LE (measure::peak (block[0]), fast_db_to_gain (-6.0f));
        EXPECT_LE (measure::peak (block[1]), fast_db_to_gain (-6.0f));
    }
}

TEST (MasterChains, TakeNoHeapMemoryOnTheAudioPath)
{
    Outputs outputs;
    outputs.prepare();
    EffectBlockRunner runner;
    Channels block { noise (blockSize, 2.0f), noise (blockSize, 2.0f, 3u) };
    setParameter (*outputs.params->filter.hpf_freq_hz, 120.0f);
    setParameter (*outputs.params->limiter.drive, 6.0f);

    // Counting starts here, so the chains' construction and prepare are excluded; processBlock,
    // reset and updateParametersInactive are all counted.
    AllocationCounter counter;
    for (int b = 0; b < 3; ++b)
    {
        runner.processBlock (outputs.master, block, 0, blockSize);
        for (auto& bus : outputs.buses)
            runner.processBlock (*bus, block, 0, blockSize);
    }
    outputs.master.reset();
    outputs.master.updateParametersInactive();
    for (auto& bus : outputs.buses)
        bus->reset();
    EXPECT_EQ (counter.count(), 0u);
}

TEST (MasterChains, MasterChainStaysFiniteAndBoundedOnAStressSignal)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        Outputs outputs;
        setParameter (*outputs.params->filter.resonance, 1.0f);
        setParameter (*outputs.params->filter.lpf_freq_hz, 8000.0f);
        setParameter (*outputs.params->filter.hpf_freq_hz, 60.0f);
        setParameter (*outputs.params->limiter.drive, 12.0f);
        // Only the master chain is prepared at each rate, since the bus chains are not run here.
        outputs.master.prepareToPlay (sampleRate, blockSize);

        Channels channels { stress_signal (sampleRate), stress_signal (sampleRate) };
        EffectBlockRunner runner;
        runner.process (outputs.master, channels, blockSize);
        EXPECT_LE (measure::peak (channels[0]), fast_db_to_gain (-0.1f)) << sampleRate;
        EXPECT_LE (measure::peak (channels[1]), fast_db_to_gain (-0.1f)) << sampleRate;
    }
}
} // namespace master_chains_test

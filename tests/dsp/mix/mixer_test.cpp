/*
 * Checks the mixer's behaviour through MixerRig: pan law, per-voice trims, the fader floor,
 * ducking, mute and solo, voices that change while silent, bus routing, the output guard, the
 * meter and memory use. Most tests build a fresh rig, set voice levels and strip parameters, then
 * read samples from settled_mix or mixed_block. The guard, recovery and scratch tests instead call
 * mix_voices and end_block separately, so a sample can be planted or allocations counted between
 * the two steps. AllocationCounter asserts that the audio path never touches the heap, even while
 * recovering from broken input.
 */
#include <gtest/gtest.h>

#include "dsp/mix/mixer.h"
#include "dsp/kit/maths/fast_db.h"
#include "testing/mixer_rig.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/support/alloc_counter.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace mixer_test
{
using namespace vamba;
using namespace vamba::dsp;
using namespace vamba::test;

using vamba::test::sampleRate;
constexpr int blockSize = 480;
// Loops that run this many blocks by hand match the rig's own notion of a settled mix.
constexpr int settleBlocks = MixerRig::settleBlocks;

struct PanCase
{
    float pan, left, right;
};

TEST (PanGains, KeepConstantPower)
{
    // Each case keeps left squared plus right squared at 2: 1.4142135 squared on one side and 0 on
    // the other, or 1 + 1 at the centre.
    const PanCase cases[] = { { -1.0f, 1.4142135f, 0.0f }, { 0.0f, 1.0f, 1.0f }, { 1.0f, 0.0f, 1.4142135f } };
    for (auto [pan, left, right] : cases)
    {
        const auto [l, r] = pan_gains (pan);
        EXPECT_NEAR (l, left, 1.0e-6f) << pan;
        EXPECT_NEAR (r, right, 1.0e-6f) << pan;
    }
}

TEST (Mixer, PansAVoiceAtConstantPower)
{
    MixerRig rig;
    rig.levels[0] = 0.5f; // kick a: trim 1
    setParameter (*rig.strip (0).pan, -1.0f);
    auto out = rig.settled_mix();
    // Hard left sends the whole voice to the left at 0.5 x sqrt 2, about 0.7071, and leaves the
    // right exactly zero rather than merely small.
    EXPECT_NEAR (out.getSample (0, 100), 0.5f * 1.4142135f, 1.0e-6f);
    EXPECT_EQ (out.getSample (1, 100), 0.0f);

    setParameter (*rig.strip (0).pan, 0.0f);
    out = rig.settled_mix();
    EXPECT_NEAR (out.getSample (0, 100), 0.5f, 1.0e-6f);
    EXPECT_NEAR (out.getSample (1, 100), 0.5f, 1.0e-6f);
}

TEST (Mixer, AppliesEachVoicesTrim)
{
    MixerRig rig;
    rig.levels.fill (0.0f);
    for (size_t v : { size_t { 1 }, size_t { 17 } })
    {
        rig.levels = {};
        rig.levels[v] = 0.5f;
        auto out = rig.settled_mix();
        // Voices 1 and 17 carry trims of -9 and -7 dB. The exact equalities below pin the fast
        // conversion's results (0.35505 against an exact 0.35481 for -9 dB), so a change to that
        // conversion shows up here.
        EXPECT_NEAR (out.getSample (0, 10), 0.5f * voice_tweak_gains[v], 1.0e-6f) << v;
    }
    EXPECT_EQ (voice_tweak_gains[1], 0.35504994f);
    EXPECT_EQ (voice_tweak_gains[17], 0.4477613f);
}

TEST (Mixer, FaderAtItsFloorGivesExactSilence)
{
    MixerRig rig;
    rig.levels[0] = 0.5f;
    // -36 dB is the fader's floor and must give exact zeros. -35.9 dB still passes sound, so the
    // floor acts as a hard cut rather than a very small gain.
    setParameter (*rig.strip (0).gain, -36.0f);
    auto out = rig.settled_mix();
    EXPECT_EQ (out.getMagnitude (0, 0, blockSize), 0.0f);
    EXPECT_EQ (out.getMagnitude (1, 0, blockSize), 0.0f);

    setParameter (*rig.strip (0).gain, -35.9f);
    out = rig.settled_mix();
    EXPECT_GT (out.getMagnitude (0, 0, blockSize), 0.0f);
}

struct DuckCase
{
    float duckGain;
    float key;
    bool ownSwitch; // the ducked voice listens to itself (loud) instead of to the key voice
    float expectedDb;
    float toleranceDb;
};

TEST (Mixer, DucksByTheLoudestVoiceItListensTo)
{
    // Worked numbers: depth 1 with key 0.5 gives 10 x 20 log10 0.5, about -60.2 dB. Key 0.1 gives
    // 200 log10 0.9, about -9.15 dB. The last case shows that the voice's own peak of 1.0 leaves
    // it unducked even when its own switch is on.
    const DuckCase cases[] = {
        // Ten times the fast logarithm's error (up to 0.046 dB) on the way: "about" -60 and -9.15 dB.
        { 1.0f, 0.5f, false, -60.0f, 0.5f },
        { 1.0f, 0.1f, false, -9.15f, 0.5f },
        { 0.0f, 0.9f, false, 0.0f, 0.0f },
        { 1.0f, 0.0f, true, 0.0f, 1.0e-4f },
    };
    for (auto [duckGain, key, ownSwitch, expectedDb, toleranceDb] : cases)
    {
        MixerRig rig;
        // Voice 0 (trim 1), centred, is ducked; voice 2 is the silent key whose peak the test sets.
        rig.levels[0] = 0.5f;
        setParameter (*rig.strip (0).duck.duck_gain, duckGain);
        rig.strip (0).duck.switches[ownSwitch ? 0 : 2]->setValueNotifyingHost (1.0f);
        rig.voices[0]->blockPeak.store (1.0f);
        rig.voices[2]->blockPeak.store (key);

        auto out = rig.settled_mix();
        // The gain is relative to the 0.5 input level. A tolerance of zero marks the cases that
        // must come out bit-exact.
        const auto gainDb = 20.0f * std::log10 (std::abs (out.getSample (0, blockSize - 1)) / 0.5f);
        if (toleranceDb == 0.0f)
            EXPECT_EQ (out.getSample (0, blockSize - 1), 0.5f) << duckGain << " " << key;
        else
            EXPECT_NEAR (gainDb, expectedDb, toleranceDb) << duckGain << " " << key;
    }
}

struct SoloCase
{
    bool mute0, solo0, mute1, solo1;
    bool hear0, hear1;
};

TEST (Mixer, FoldsMuteAndSoloIntoTheGain)
{
    const SoloCase cases[] = {
        { false, false, false, false, true, true },
        { true, false, false, false, false, true },
        { false, true, false, false, true, false },
        { false, true, true, false, true, false },  // solo silences the others, muted or not
        { true, true, false, false, true, false },  // soloed and muted plays
        { false, true, true, true, true, true },
        { true, false, true, false, false, false },
    };
    // Each voice is panned hard to its own side, so each channel's magnitude tells whether exactly
    // one voice was heard.
    for (auto c : cases)
    {
        MixerRig rig;
        // Voice 0 hard left, voice 2 hard right (both trim 1).
        rig.levels[0] = 0.5f;
        rig.levels[2] = 0.5f;
        setParameter (*rig.strip (0).pan, -1.0f);
        setParameter (*rig.strip (2).pan, 1.0f);
        rig.strip (0).mute->setValueNotifyingHost (c.mute0 ? 1.0f : 0.0f);
        rig.strip (0).solo->setValueNotifyingHost (c.solo0 ? 1.0f : 0.0f);
        rig.strip (2).mute->setValueNotifyingHost (c.mute1 ? 1.0f : 0.0f);
        rig.strip (2).solo->setValueNotifyingHost (c.solo1 ? 1.0f : 0.0f);

        auto out = rig.settled_mix();
        EXPECT_EQ (out.getMagnitude (0, 0, blockSize) > 0.0f, c.hear0) << c.mute0 << c.solo0 << c.mute1 << c.solo1;
        EXPECT_EQ (out.getMagnitude (1, 0, blockSize) > 0.0f, c.hear1) << c.mute0 << c.solo0 << c.mute1 << c.solo1;
    }
}

TEST (Mixer, MutedVoiceStillMovesItsDuckingEnvelope)
{
    MixerRig rig;
    rig.levels[0] = 0.5f;
    rig.strip (0).mute->setValueNotifyingHost (1.0f);
    rig.strip (0).duck.switches[2]->setValueNotifyingHost (1.0f);
    rig.voices[2]->blockPeak.store (0.7f);
    rig.mixed_block();
    // A single block is enough: the envelope takes a rise at once, so it already equals the key's
    // 0.7 even though the voice is muted.
    EXPECT_EQ (rig.voices[0]->duckLevel.getCurrentValue(), 0.7f);
}

TEST (Mixer, ASilentVoiceMeetsItsNextHitAtItsKnobs)
{
    MixerRig rig;
    for (int b = 0; b < settleBlocks; ++b)
        rig.mixed_block();

    // Turned while the voice is silent: its first hit starts at the new fader and pan, no glide.
    setParameter (*rig.strip (0).gain, -12.0f);
    setParameter (*rig.strip (0).pan, 1.0f);
    // This block runs while voice 0 is silent, and the knob changes are absorbed there before the
    // hit arrives.
    rig.mixed_block();
    rig.levels[0] = 0.5f;
    const auto out = rig.mixed_block();
    // Hard right leaves the left at exactly zero. The right is 0.5 x the -12 dB gain x sqrt 2 from
    // the first sample, and it is still the same at the block's last sample.
    EXPECT_EQ (out.getSample (0, 0), 0.0f);
    EXPECT_NEAR (out.getSample (1, 0), 0.5f * fast_db_to_gain (-12.0f) * 1.4142135f, 1.0e-6f);
    EXPECT_NEAR (out.getSample (1, blockSize - 1), out.getSample (1, 0), 1.0e-6f);
}

TEST (Mixer, ASilentDuckedVoiceFollowsItsReleasingEnvelope)
{
    MixerRig rig;
    setParameter (*rig.strip (0).duck.duck_gain, 1.0f);
    rig.strip (0).duck.switches[2]->setValueNotifyingHost (1.0f);

    // Voice 2's peak ducks silent voice 0; then the key falls away and the envelope releases
    // over "duck_release" (40 ms: four blocks) while voice 0 stays silent.
    rig.voices[2]->blockPeak.store (0.5f);
    // One block with the key at 0.5 raises the envelope. The settle loop afterwards lets it
    // release all the way to 0 while voice 0 makes no sound.
    rig.mixed_block();
    rig.voices[2]->blockPeak.store (0.0f);
    for (int b = 0; b < settleBlocks; ++b)
        rig.mixed_block();
    EXPECT_EQ (rig.voices[0]->duckLevel.getCurrentValue(), 0.0f);

    // Its hit starts undocked at once rather than gliding up from the ducked gain.
    rig.levels[0] = 0.5f;
    const auto out = rig.mixed_block();
    EXPECT_NEAR (out.getSample (0, 0), 0.5f, 1.0e-5f);
    // The first and last samples are equal, which shows the gain is flat across the block with no
    // upward glide.
    EXPECT_EQ (out.getSample (0, blockSize - 1), out.getSample (0, 0));
}

struct RouteCase
{
    int numBuses;
    int enabledBus; // -1: none
    int choice;
    int expectedFirstChannel; // -1: heard on no output
};

TEST (Mixer, RoutesToTheChosenBusOrFallsBack)
{
    const RouteCase cases[] = {
        { num_output_buses, 3, 3, 2 },   // an enabled bus: its own channels
        { num_output_buses, 3, 5, -1 },  // a disabled bus: heard nowhere (its send still runs)
        { 1, -1, 16, 0 },                // a bus the layout lacks: "Main"
        { num_output_buses, 3, 0, 0 },
    };
    for (auto [numBuses, enabledBus, choice, expected] : cases)
    {
        MixerRig rig { numBuses };
        // No case enables bus 1 or lower. Preparing again after enable_bus lets the mixer pick up
        // the new layout.
        if (enabledBus > 0)
        {
            rig.processor->enable_bus (enabledBus);
            rig.mixer->prepare (sampleRate, blockSize);
        }
        rig.levels[0] = 0.5f;
        setParameter (*rig.strip (0).sends.reverb_level, 0.0f);
        setParameter (*rig.strip (0).bus, (float) choice);

        auto out = rig.settled_mix();
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
        {
            // The expected first channel and the one after it form the bus's stereo pair. Every
            // other channel must stay silent.
            const bool expectSignal = expected >= 0 && (ch == expected || ch == expected + 1);
            EXPECT_EQ (out.getMagnitude (ch, 0, blockSize) > 0.0f, expectSignal) << "choice " << choice << " channel " << ch;
        }
        // The send effect gets input whichever bus is chosen, including a disabled one.
        EXPECT_TRUE (rig.mixer->get_send_rack().send_effects[0]->has_input) << choice;
    }
}

struct GuardCase
{
    float sample;
    int channel; // of bus 3
    bool silenced;
};

TEST (Mixer, GuardSilencesEveryOutputOnABrokenSample)
{
    // The trip point lies between 99.9 and 100 in magnitude. NaN and infinity always trip the
    // guard.
    const GuardCase cases[] = {
        { 100.0f, 2, true },
        { -100.0f, 3, true },
        { std::numeric_limits<float>::quiet_NaN(), 2, true },
        { std::numeric_limits<float>::infinity(), 3, true },
        { 99.9f, 2, false },
        { -99.9f, 3, false },
    };
    for (auto [sample, channel, silenced] : cases)
    {
        MixerRig rig;
        rig.processor->enable_bus (3);
        rig.mixer->prepare (sampleRate, blockSize);
        rig.levels[0] = 0.5f;

        // Bus 3 gets no voice, so its chain leaves the planted sample as it is.
        auto output = rig.processor->make_buffer (blockSize);
        rig.mix_voices (output, blockSize);
        output.setSample (channel, 7, sample);
        // The sample is planted after mixing and before end_block, so the guard is the first to
        // see it.
        rig.mixer->end_block (output, 120.0);

        // One broken sample on bus 3 clears "Main" as well, which shows the guard silences every
        // output.
        EXPECT_EQ (output.getMagnitude (0, 0, blockSize) == 0.0f, silenced) << sample;
        EXPECT_EQ (output.getSample (channel, 7) == 0.0f, silenced) << sample;
        if (! silenced)
        {
            EXPECT_EQ (output.getSample (channel, 7), sample);
        }
    }
}

TEST (Mixer, RecoversFromANonFiniteVoiceOnABusAndInTheReverb)
{
    MixerRig rig;
    rig.processor->enable_bus (3);
    rig.mixer->prepare (sampleRate, blockSize);
    rig.levels[0] = 0.5f;
    setParameter (*rig.strip (0).bus, 3.0f);
    setParameter (*rig.strip (0).sends.reverb_level, 0.0f);
    rig.settled_mix();

    auto output = rig.processor->make_buffer (blockSize);
    rig.mix_voices (output, blockSize);
    rig.levels[0] = std::numeric_limits<float>::quiet_NaN();
    auto poisoned = rig.processor->make_buffer (blockSize);
    rig.mix_voices (poisoned, blockSize);
    AllocationCounter counter;
    // End_block must clear the NaN-poisoned block without allocating.
    rig.mixer->end_block (poisoned, 120.0);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (poisoned.getMagnitude (0, 0, blockSize), 0.0f);

    // The bus limiter and the reverb start over: sound comes back on the bus and on "Main".
    rig.levels[0] = 0.5f;
    auto out = rig.processor->make_buffer (blockSize);
    for (int b = 0; b < settleBlocks; ++b)
    {
        out.clear();
        AllocationCounter counter;
        rig.mix_voices (out, blockSize);
        rig.mixer->end_block (out, 120.0);
        EXPECT_EQ (counter.count(), 0u);
    }
    EXPECT_GT (out.getMagnitude (2, 0, blockSize), 0.0f);
    EXPECT_GT (out.getMagnitude (0, 0, blockSize), 0.0f);
    // Output returns below the guard's 100 trip level, so the restarted limiter and reverb are not
    // carrying the poison forward.
    EXPECT_LT (out.getMagnitude (0, 0, blockSize), 100.0f);
}

TEST (Mixer, MeterPublishesMinusHundredAfterPreparationAndFloorWithoutEditor)
{
    MixerRig rig;
    // The meter reads -100 straight after preparation. With no editor open it publishes the -60
    // floor, and only with an editor open does it follow the sound.
    EXPECT_EQ (rig.mixer->get_output_level_db(), -100.0f);
    rig.levels[0] = 0.5f;
    rig.mixed_block();
    EXPECT_EQ (rig.mixer->get_output_level_db(), -60.0f);
    rig.editorOpen = true;
    rig.mixed_block();
    EXPECT_GT (rig.mixer->get_output_level_db(), -60.0f);
}

TEST (Mixer, BuildsItsChainsAndReverbInItsConstructionArena)
{
    MixerRig rig;
    EXPECT_GT (rig.mixer->get_construction_bytes_used(), 0u);
    // Everything built at construction has to fit inside the fixed arena.
    EXPECT_LE (rig.mixer->get_construction_bytes_used(), Mixer::construction_arena_bytes);
}

TEST (OutputStage, RefusesAConstructionArenaTooSmall)
{
    MixerParams params { nullptr };
    // An arena of 1024 bytes is too small, and the OutputStage constructor reports that by
    // throwing std::bad_alloc.
    chowdsp::ArenaAllocator<std::vector<std::byte>> arena { 1024 };
    EXPECT_THROW (OutputStage (arena, params), std::bad_alloc);
}

struct ScratchCase
{
    int maxBlockSize;
    size_t fiveBuffers; // five buffers of the block size rounded up to four samples
    size_t fixedBytes;  // four more such buffers, 128 bytes and 16 x 16 bytes of alignment slack
};

TEST (Mixer, ScratchHoldsAFullMixAtAnyBlockSizeWithoutTheHeap)
{
    // Worked numbers: block 441 rounds up to 444 samples of 4 bytes, so five buffers take 5 x 444
    // x 4 = 8880 bytes. Four more take 7104, and 128 + 256 bytes of slack make the 384.
    const ScratchCase cases[] = {
        { 1, 80, 64 + 384 },
        { 441, 8880, 7104 + 384 },
        { 512, 10240, 8192 + 384 },
        { 4096, 81920, 65536 + 384 },
    };
    for (auto [maxBlockSize, fiveBuffers, fixedBytes] : cases)
    {
        MixerRig rig { num_output_buses, maxBlockSize };
        rig.processor->enable_bus (2);
        rig.mixer->prepare (sampleRate, maxBlockSize);
        auto& stage = rig.mixer->get_output_stage();
        // The five mix buffers and the larger of the two chains' own needs share one region, so
        // only the bigger of the two counts toward the total.
        const auto chainNeed = std::max (stage.get_master_chain().prepareToPlay (sampleRate, maxBlockSize),
                                         stage.get_output_chain (0).prepareToPlay (sampleRate, maxBlockSize));
        EXPECT_EQ (rig.mixer->get_scratch_bytes(), std::max (fiveBuffers, chainNeed) + fixedBytes) << maxBlockSize;

        // Turning on the editor, the master filter, every voice, the reverb sends, both pan sides
        // and bus 2 drives every path that might use scratch memory.
        rig.editorOpen = true;
        setParameter (*rig.params->master_effects.filter.lpf_freq_hz, 3000.0f);
        for (size_t v = 0; v < num_voices; ++v)
        {
            rig.levels[v] = 0.1f;
            setParameter (*rig.strip (v).sends.reverb_level, -6.0f);
            setParameter (*rig.strip (v).pan, v % 2 == 0 ? -0.5f : 0.5f);
            setParameter (*rig.strip (v).bus, v % 3 == 0 ? 2.0f : 0.0f);
        }

        AllocationCounter counter;
        for (int b = 0; b < 4; ++b)
        {
            // A block a third of the maximum size (never below 1) checks that shorter blocks reuse
            // the same scratch.
            for (int n : { maxBlockSize, std::max (1, maxBlockSize / 3) })
            {
                auto output = rig.processor->make_buffer (n);
                counter.reset();
                rig.mix_voices (output, n);
                rig.mixer->end_block (output, 120.0);
                EXPECT_EQ (counter.count(), 0u) << maxBlockSize;
                // Every third voice, starting with voice 0, is routed to bus 2, whose left channel
                // is output channel 2.
                EXPECT_GT (output.getMagnitude (2, 0, n), 0.0f) << maxBlockSize;
            }
        }
        EXPECT_EQ (rig.mixer->get_scratch_misses(), 0) << maxBlockSize;
    }
}
} // namespace mixer_test

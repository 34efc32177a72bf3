/*
 * Tests how a VoiceSend feeds a voice's stereo signal into the rack's reverb send bus. At the -45
 * dB floor it adds nothing and leaves has_input false. Otherwise it applies a high-pass and then a
 * low-pass to each channel at the rack's cut parameters, sums with other voices on one bus and
 * reopens onto fresh filter state after reset or closing, all without heap allocation. SendRig
 * drives the parts in the mixer's order: prepare the sends once, then for each block clear the
 * scratch arena, let the rack lay out its bus and add each voice. Every add is checked to hand
 * back all the scratch it took, since the bus itself lives in that same arena.
 */
#include <gtest/gtest.h>

#include "dsp/mix/send_effects_rack.h"
#include "dsp/mix/voice_send.h"
#include "dsp/kit/filters/state_variable_filter.h"
#include "testing/effect_block_runner.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/support/alloc_counter.h"

#include <memory>
#include <random>
#include <vector>

namespace voice_send_test
{
using vamba::test::setParameter;
using namespace vamba::dsp;

using vamba::test::sampleRate;
constexpr int blockSize = 480;

// Deterministic noise in [-1, 1): the same seed always yields the same vector, which the reset and
// reopen tests rely on to compare runs sample for sample.
std::vector<float> noise (int length, unsigned seed)
{
    std::mt19937 random { seed };
    std::uniform_real_distribution<float> dist { -1.0f, 1.0f };
    std::vector<float> x ((size_t) length);
    for (auto& v : x)
        v = dist (random);
    return x;
}

/** A rack, its send parameters and two voices' sends, driven as the mixer drives them. */
struct SendRig
{
    chowdsp::ParamHolder root;
    SendEffectsParams params { &root };
    VoiceSendParams voiceA { &root, chowdsp::StringLiteral { "kick_a_mixer_" }, chowdsp::StringLiteral { "kick a" } };
    VoiceSendParams voiceB { &root, chowdsp::StringLiteral { "kick_b_mixer_" }, chowdsp::StringLiteral { "kick b" } };
    SendEffectsRack::ConstructionArena arena { 4400000 };
    SendEffectsRack rack { params, arena };
    VoiceSend sendA { voiceA, params, rack };
    VoiceSend sendB { voiceB, params, rack };
    // Holds one block's bus plus one send's temporaries; both sends can use it in turn only
    // because each add gives its temporaries back.
    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch { SendEffectsRack::scratch_bytes (blockSize) + VoiceSend::scratch_bytes (blockSize) };

    SendEffect& effect() { return *rack.send_effects[0]; }

    void prepare()
    {
        // Only the sends are prepared, at the test sample rate and 480-sample blocks; the rack is
        // only laid out per block.
        sendA.prepare (sampleRate, blockSize);
        sendB.prepare (sampleRate, blockSize);
    }

    void begin_block()
    {
        // Clearing must come first: the new bus is carved from the emptied arena, and the previous
        // block's bus is abandoned with it.
        scratch.clear();
        rack.prepareForNewBlock (SendEffectsRack::ScratchArena { scratch }, blockSize);
    }

    void add (VoiceSend& send, const std::vector<float>& left, const std::vector<float>& right)
    {
        const float* channels[2] { left.data(), right.data() };
        // The mark taken before the send works lets the check below catch any scratch still held
        // afterwards.
        const auto mark = scratch.get_bytes_used();
        send.add_buffer (VoiceSend::ScratchArena { scratch }, chowdsp::BufferView<const float> { channels, 2, blockSize });
        EXPECT_EQ (scratch.get_bytes_used(), mark); // every temporary buffer given back
    }

    std::vector<float> bus (int ch) const
    {
        const auto& view = rack.send_effects[0]->send_bus;
        // Copies the channel out so that later blocks, which reuse the same scratch memory, cannot
        // change what a test compared.
        return { view.getReadPointer (ch), view.getReadPointer (ch) + view.getNumSamples() };
    }
};

bool all_zero (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return v == 0.0f; });
}

TEST (VoiceSend, LevelAtItsFloorAddsNothingAndLeavesTheReverbIdle)
{
    auto rig = std::make_unique<SendRig>(); // send levels start at -45 dB
    rig->prepare();
    const auto x = noise (blockSize, 1);
    // The same noise is sent for three blocks, so the send must stay silent in every block, not
    // only the first.
    for (int b = 0; b < 3; ++b)
    {
        rig->begin_block();
        rig->add (rig->sendA, x, x);
        EXPECT_FALSE (rig->effect().has_input);
        EXPECT_TRUE (all_zero (rig->bus (0)));
        EXPECT_TRUE (all_zero (rig->bus (1)));
    }
}

TEST (VoiceSend, RaisingTheLevelSendsInTheVeryFirstBlock)
{
    auto rig = std::make_unique<SendRig>();
    rig->prepare();
    const auto x = noise (blockSize, 2);
    // Raised after prepare, so the rise from the floor happens inside this block; even so the
    // first block is already non-zero and flags has_input.
    setParameter (*rig->voiceA.reverb_level, -6.0f);
    rig->begin_block();
    rig->add (rig->sendA, x, x);
    EXPECT_TRUE (rig->effect().has_input);
    EXPECT_FALSE (all_zero (rig->bus (0)));
    EXPECT_FALSE (all_zero (rig->bus (1)));
}

/** What a send at unity gain should add: the high-pass, then the low-pass, each channel on its own. */
struct ReferenceBand
{
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Highpass> hp;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Lowpass> lp;

    ReferenceBand()
    {
        hp.prepare (sampleRate);
        lp.prepare (sampleRate);
        // 0.70710677 is 1/sqrt2 rounded to float, the Q the send's band is checked against.
        hp.setQValue (0.70710677f);
        lp.setQValue (0.70710677f);
    }

    // x is taken by value, so the caller's noise stays intact; ch picks that channel's filter
    // state, which persists across calls as the send's does across blocks.
    std::vector<float> run (std::vector<float> x, int ch, float lowCut, float highCut)
    {
        hp.setCutoffFrequency (lowCut);
        hp.processBlock (x.data(), (int) x.size(), ch);
        lp.setCutoffFrequency (highCut);
        lp.processBlock (x.data(), (int) x.size(), ch);
        return x;
    }
};

TEST (VoiceSend, BandLimitsEachChannelAndFollowsCutsFromTheNextBlock)
{
    auto rig = std::make_unique<SendRig>();
    setParameter (*rig->voiceA.reverb_level, 0.0f); // unity gain, settled from the start
    rig->prepare();
    ReferenceBand reference;

    struct Cuts
    {
        float low, high;
    };
    // One block for each pair: the default band, a narrow 1 to 2 kHz band and a nearly open 20 Hz
    // to 20 kHz band.
    const Cuts cuts[] = { { 180.01f, 9000.0f }, { 1000.0f, 2000.0f }, { 20.0f, 20000.0f } };
    unsigned seed = 10;
    for (const auto [low, high] : cuts)
    {
        // The cuts are set before the block begins, so the send must use them for the whole block
        // while keeping its filter state from the previous block, just as the reference does.
        setParameter (*rig->params.low_cut, low);
        setParameter (*rig->params.high_cut, high);
        const auto left = noise (blockSize, seed++), right = noise (blockSize, seed++);
        rig->begin_block();
        rig->add (rig->sendA, left, right);
        const auto expectedLeft = reference.run (left, 0, low, high);
        const auto expectedRight = reference.run (right, 1, low, high);
        for (int n = 0; n < blockSize; ++n)
        {
            // A tolerance of 1e-6 allows only float rounding; any difference in filter order, Q or
            // carried state would exceed it.
            ASSERT_NEAR (rig->bus (0)[(size_t) n], expectedLeft[(size_t) n], 1e-6f) << low << " " << n;
            ASSERT_NEAR (rig->bus (1)[(size_t) n], expectedRight[(size_t) n], 1e-6f) << low << " " << n;
        }
    }
}

TEST (VoiceSend, SeveralVoicesAddUpOnTheSameBus)
{
    auto rig = std::make_unique<SendRig>();
    setParameter (*rig->voiceA.reverb_level, 0.0f);
    setParameter (*rig->voiceB.reverb_level, 0.0f);
    rig->prepare();
    const auto x = noise (blockSize, 3);

    rig->begin_block();
    rig->add (rig->sendA, x, x);
    const auto single = rig->bus (0);
    rig->add (rig->sendB, x, x); // same signal, same filters: twice as much
    const auto both = rig->bus (0);
    // Doubling a float is exact, so the sum must equal twice the single send to within
    // ASSERT_FLOAT_EQ's few units of rounding.
    for (size_t n = 0; n < single.size(); ++n)
        ASSERT_FLOAT_EQ (both[n], 2.0f * single[n]);
}

TEST (VoiceSend, ResetForgetsTheFiltersWithoutAllocating)
{
    auto rig = std::make_unique<SendRig>();
    setParameter (*rig->voiceA.reverb_level, 0.0f);
    rig->prepare();
    const auto x = noise (blockSize, 5);

    // Fresh filters: the first block after preparation.
    rig->begin_block();
    rig->add (rig->sendA, x, x);
    const auto fresh = rig->bus (0);

    // Other signal leaves state in the filters; a reset must make the next block as fresh again.
    rig->begin_block();
    // Seeds 6 and 7 leave the filters in a state unlike the fresh one.
    rig->add (rig->sendA, noise (blockSize, 6), noise (blockSize, 7));
    vamba::test::AllocationCounter counter;
    // Nothing counted from here until the check may allocate, so reset must not touch the heap.
    rig->sendA.reset();
    EXPECT_EQ (counter.count(), 0u);
    rig->begin_block();
    rig->add (rig->sendA, x, x);
    // Exact vector equality: the block after reset must match the first block after prepare sample
    // for sample.
    EXPECT_EQ (rig->bus (0), fresh);
}

TEST (VoiceSend, ASendThatClosedReopensOnCleanFilters)
{
    // One send plays, closes (its 50 ms glide down is five blocks) and stays closed a while; the
    // other has been closed from the start. Opened again on the same signal, both send the same.
    auto used = std::make_unique<SendRig>();
    setParameter (*used->voiceA.reverb_level, 0.0f);
    used->prepare();
    unsigned seed = 20;
    for (int b = 0; b < 3; ++b)
    {
        const auto x = noise (blockSize, seed++);
        used->begin_block();
        used->add (used->sendA, x, x);
    }
    // Eight blocks at the floor: five cover the glide down, and three more keep the send fully
    // closed.
    setParameter (*used->voiceA.reverb_level, VoiceSendParams::min_level_db);
    for (int b = 0; b < 8; ++b)
    {
        const auto x = noise (blockSize, seed++);
        used->begin_block();
        used->add (used->sendA, x, x);
    }
    EXPECT_FALSE (used->effect().has_input) << "settled at the floor";

    auto fresh = std::make_unique<SendRig>();
    fresh->prepare();
    fresh->begin_block();
    // The fresh rig also sends one block at its floor level, so both rigs reopen from a closed
    // send that has been fed input.
    fresh->add (fresh->sendA, noise (blockSize, 1), noise (blockSize, 2));

    const auto left = noise (blockSize, 40), right = noise (blockSize, 41);
    // Both rigs reopen to 0 dB on the same left and right noise; equal buses show that the used
    // send kept no filter memory from when it played.
    for (auto* rig : { used.get(), fresh.get() })
    {
        setParameter (*rig->voiceA.reverb_level, 0.0f);
        rig->begin_block();
        rig->add (rig->sendA, left, right);
        EXPECT_TRUE (rig->effect().has_input);
    }
    EXPECT_EQ (used->bus (0), fresh->bus (0));
    EXPECT_EQ (used->bus (1), fresh->bus (1));
}

TEST (VoiceSend, SendingDoesNotAllocate)
{
    auto rig = std::make_unique<SendRig>();
    rig->prepare();
    const auto x = noise (blockSize, 4);
    vamba::test::AllocationCounter counter;
    for (int b = 0; b < 50; ++b)
    {
        // Normalised values cycle through 0, 0.25, 0.5, 0.75 and 1, so the level changes in every
        // block that is sent.
        rig->voiceA.reverb_level->setValueNotifyingHost ((float) (b % 5) / 4.0f);
        rig->begin_block();
        const float* channels[2] { x.data(), x.data() };
        rig->sendA.add_buffer (VoiceSend::ScratchArena { rig->scratch }, chowdsp::BufferView<const float> { channels, 2, blockSize });
        // sendB never sends here; calling its reset_levels each block checks that this call also
        // stays off the heap.
        rig->sendB.reset_levels();
    }
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace voice_send_test

/*
 * Tests the drum voice that runs its core at an internal rate scaled by the repitch factor and
 * converts back to the host rate through a resampler. The output is taken from a queue primed with
 * 16 samples. The test core records each internal block, copying what the base handed it before
 * adding a constant floor. That lets the tests see internal block sizes, pulse placement, queue
 * depth and gaps. ShortResampler returns fewer samples than asked, to show what the voice does
 * when the converter comes up short.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "dsp/params/repitched_voice_params.h"
#include "dsp/voices/repitched_drum_voice.h"
#include "testing/set_parameter.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"
#include "tests/support/alloc_counter.h"

namespace repitched_drum_voice_test
{
using namespace vamba;
using test::setParameter;

/** Hands its input straight back, minus `shortfall` samples per call: a converter that comes up short. */
struct ShortResampler
{
    // The value is shared by every instance, since it is declared static.
    static inline int shortfall = 40;

    void prepare (float, float startRatio, int) { ratio = startRatio; }
    void reset() noexcept {}
    void setResampleRatio (float r) noexcept { ratio = r; }
    float getResampleRatio() const noexcept { return ratio; }
    int process (const float* in, int numIn, float* out, int maxOut) noexcept
    {
        // A request for 512 samples returns 472, and any request of 40 samples or fewer returns
        // none.
        const auto count = std::max (0, std::min (numIn, maxOut) - shortfall);
        std::copy_n (in, count, out);
        return count;
    }
    float ratio = 1.0f;
};

struct RepitchTestParams : test::TestVoiceParams
{
    dsp::RepitchedVoiceParams<dsp::RepitchMode::Exponential> repitch { this, chowdsp::StringLiteral { "test_repitch_" },
                                                                        chowdsp::StringLiteral { "test" }, 0.0f };
};

/** Core: the pulses at the internal rate, plus a constant floor; records what it was handed. */
template <int MaxPercent, typename Resampler = chowdsp::ResamplingTypes::SRCResampler<SRC_LINEAR>>
class TestRepitchedVoice final : public dsp::RepitchedDrumVoice<MaxPercent, dsp::RepitchMode::Exponential, Resampler>
{
    using Base = dsp::RepitchedDrumVoice<MaxPercent, dsp::RepitchMode::Exponential, Resampler>;

public:
    explicit TestRepitchedVoice (RepitchTestParams& p) : Base (p.mixer, nullptr, p.repitch) {}

    // The requested core scratch is passed on through scratchBytes, so prepare() can add it to the
    // voice's own needs.
    void prepareRepitched (const juce::dsp::ProcessSpec& spec) override
    {
        preparedSpec = spec;
        this->scratchBytes = coreScratch;
    }

    void resetRepitched() override { ++coreResets; }

    void processVoiceRepitched (const chowdsp::BufferView<float>& internalBlock) override
    {
        ++coreBlocks;
        const auto n = internalBlock.getNumSamples();
        internalSizes.push_back (n);
        if (coreScratch > 0)
            gotScratch = gotScratch && this->blockArena != nullptr && this->blockArena->allocate_bytes (coreScratch, 16) != nullptr;
        auto* data = internalBlock.getWritePointer (0);
        // The copy is taken before the floor is added, so lastInternal holds only what the base
        // put there, at most 4096 samples.
        std::copy_n (data, std::min (n, (int) lastInternal.size()), lastInternal.begin());
        for (int i = 0; i < n; ++i)
            data[i] += floor;
    }

    juce::dsp::ProcessSpec preparedSpec {};
    size_t coreScratch = 0;
    float floor = 0.0f;
    int coreResets = 0, coreBlocks = 0;
    bool gotScratch = true;
    std::vector<int> internalSizes;
    std::array<float, 4096> lastInternal {};
};

struct RepitchTest : ::testing::Test
{
    RepitchTest()
    {
        // Velocity is switched off, so a press gives full-height pulses of 1.
        voice.velocityParams = { dsp::Velocity_Mode::Off, 0.25f, 1.0f };
        voice.trigger->midiEnabled = true;
        // Reserving space up front keeps the per-block push_back off the heap in long runs and in
        // the allocation test.
        voice.internalSizes.reserve (20000);
    }

    // The members are built in declaration order, so params exists before the voice that refers to
    // it, and the voice exists before the rig.
    RepitchTestParams params;
    TestRepitchedVoice<150> voice { params };
    test::VoiceRig rig { voice };
};

TEST (RepitchedDrumVoice, InternalHeadroomIsComputedInSinglePrecision)
{
    EXPECT_EQ (TestRepitchedVoice<150>::maxRepitchFactor, 1.5f);
    // 1.5f x 1.1f rounds to 1.6500001 in single precision, while 2.5 x 1.1 comes out as exactly
    // 2.75.
    EXPECT_EQ (TestRepitchedVoice<150>::maxInternalFactor, 1.6500001f);
    EXPECT_EQ (TestRepitchedVoice<250>::maxInternalFactor, 2.75f);
}

TEST_F (RepitchTest, PreparationPrimesTheQueueAndSizesTheCore)
{
    voice.coreScratch = 777;
    // The returned size is the core's 777 bytes plus 2048 of the voice's own.
    EXPECT_EQ (rig.prepare (48000.0, 512), 777u + 2048u);
    EXPECT_EQ (voice.preparedSpec.sampleRate, 48000.0);
    EXPECT_EQ (voice.preparedSpec.maximumBlockSize, 845u) << "ceil (1.6500001 x 512)";
    EXPECT_EQ (voice.preparedSpec.numChannels, 1u);
    EXPECT_EQ (voice.queueCount, 16);
    EXPECT_EQ (voice.hostMaxBlockSize, 512);
    EXPECT_EQ (voice.repitchFactor, 1.0f);
    EXPECT_EQ (voice.coreBlocks, 0) << "priming blocks stay silent and skip the core";

    // The queue count is lowered by hand so the test can see reset() prime it back to 16.
    voice.queueCount = 3;
    voice.reset (rig.arena());
    EXPECT_EQ (voice.queueCount, 16);
    EXPECT_EQ (voice.coreResets, 1);
}

TEST_F (RepitchTest, AtRepitchZeroTheVoiceTrailsItsCoreBy16PlusTheConverter)
{
    rig.prepare (48000.0, 512);
    rig.press (127);
    const auto out = rig.renderBlocks (2, 512);

    // At factor 1 the pulse appears after the 16 queued samples plus the converter's delay. It
    // stays at 1 for its 48 samples and is followed by exact silence.
    const auto first = std::find_if (out.begin(), out.end(), [] (float x) { return x != 0.0f; }) - out.begin();
    EXPECT_GE (first, 16);
    EXPECT_LE (first, 18) << "a linear converter delays by a sample or two at most";
    for (long i = first; i < first + 48; ++i)
        ASSERT_NEAR (out[(size_t) i], 1.0f, 1.0e-6f) << i;
    for (size_t i = (size_t) first + 48; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << i;
    EXPECT_TRUE (std::all_of (voice.internalSizes.begin(), voice.internalSizes.end(), [] (int n) { return n == 512; }));
}

TEST_F (RepitchTest, QueueStaysNearItsPrimingOverLongRuns)
{
    setParameter (*params.repitch.repitch, 0.23f); // snare a's default
    voice.floor = 0.01f;                       // keeps the voice sounding throughout
    rig.prepare (48000.0, 512);
    rig.press();
    rig.render (512);

    int lowest = 128, highest = 0;
    float quietest = 1.0f;
    // Over 10000 blocks at a factor that is not a whole number, the queue must stay within 12 to
    // 20 samples. Also, no sample may drop below the floor.
    for (int b = 0; b < 10000; ++b)
    {
        ASSERT_TRUE (rig.render (512).first);
        lowest = std::min (lowest, voice.queueCount);
        highest = std::max (highest, voice.queueCount);
        const auto& view = voice.blockView;
        quietest = std::min (quietest, *std::min_element (view.getReadPointer (0), view.getReadPointer (0) + 512));
    }
    EXPECT_GE (lowest, 12);
    EXPECT_LE (highest, 20);
    EXPECT_NEAR (quietest, 0.01f, 1.0e-5f) << "no block had a hole";
}

TEST_F (RepitchTest, ShortBlocksAreServedFromTheQueue)
{
    rig.prepare (48000.0, 512);
    // Each 8-sample block must still produce 8 samples, and after 200 of them the queue stays
    // within 14 to 18.
    for (int b = 0; b < 200; ++b)
    {
        rig.press();
        rig.render (8);
        EXPECT_EQ (rig.output().size(), 8u);
    }
    EXPECT_GE (voice.queueCount, 14);
    EXPECT_LE (voice.queueCount, 18);
}

TEST_F (RepitchTest, InternalBlocksFollowTheFactor)
{
    struct Case
    {
        float repitch;
        double r;
    };
    // A repitch of 1 gives r = 1.5 and a repitch of -1 gives r = 1 / 1.5. 100 blocks of 512 should
    // then take 76800 and 34133 internal samples.
    for (auto c : { Case { 1.0f, 1.5 }, Case { -1.0f, 1.0 / 1.5 } })
    {
        setParameter (*params.repitch.repitch, c.repitch);
        voice.floor = 0.01f;
        rig.prepare (48000.0, 512);
        rig.press();
        voice.internalSizes.clear();
        for (int b = 0; b < 100; ++b)
            rig.render (512);

        long total = 0;
        for (auto n : voice.internalSizes)
        {
            // No internal block may exceed the 845 samples the core was prepared for.
            EXPECT_LE (n, 845);
            total += n;
        }
        // The carried fraction: k blocks take floor (k n r) internal samples, give or take the ratio's rounding.
        EXPECT_NEAR ((double) total, 100.0 * 512.0 * c.r, 2.0) << c.repitch;
        EXPECT_GE (voice.queueCount, 12);
        EXPECT_LE (voice.queueCount, 20);
    }
}

TEST_F (RepitchTest, APulseIsHeldAtTheInternalRate)
{
    setParameter (*params.repitch.repitch, 1.0f); // r = 1.5
    rig.prepare (48000.0, 512);
    rig.noteOn (60, 500);
    rig.render (512);

    // At r = 1.5, a 512-sample host block becomes 768 internal samples.
    ASSERT_EQ (voice.internalSizes.back(), 768);
    // Host sample 500 starts at trunc (1.5 x 499) + 1 = 749; host sample 511 ends at trunc (1.5 x 511) = 766.
    EXPECT_EQ (voice.lastInternal[748], 0.0f);
    for (int j = 749; j <= 766; ++j)
        EXPECT_EQ (voice.lastInternal[(size_t) j], 1.0f) << j;
    EXPECT_EQ (voice.lastInternal[767], 0.0f) << "past the last host sample's share";

    // The pulse carries on for 36 more host samples, making 12 + 36 = 48 in all.
    rig.render (512);
    for (int j = 0; j <= 52; ++j)
        EXPECT_EQ (voice.lastInternal[(size_t) j], 1.0f) << j; // host 0..35 covers up to trunc (1.5 x 35) = 52
    EXPECT_EQ (voice.lastInternal[53], 0.0f);
}

TEST_F (RepitchTest, WhileSilentOnlyAFactorChangeRendersOneInternalBlock)
{
    rig.prepare (48000.0, 512);
    rig.render (512);
    EXPECT_EQ (voice.coreBlocks, 0);

    // A queue count of 20 is set by hand so the test can show that the extra core block leaves the
    // queue alone.
    voice.queueCount = 20;
    setParameter (*params.repitch.repitch, 0.5f);
    // The render reports the voice as not sounding. Still, the factor change has run exactly one
    // core block and moved the factor to 1.5^0.5.
    EXPECT_FALSE (rig.render (512).first);
    EXPECT_EQ (voice.coreBlocks, 1);
    EXPECT_EQ (voice.queueCount, 20);
    EXPECT_FLOAT_EQ (voice.repitchFactor, std::pow (1.5f, 0.5f));

    // With no further change the silent voice skips its core again.
    rig.render (512);
    EXPECT_EQ (voice.coreBlocks, 1);
}

TEST (RepitchedDrumVoice, AShortConverterLeavesSilenceNotPulses)
{
    RepitchTestParams params;
    TestRepitchedVoice<150, ShortResampler> voice { params };
    voice.velocityParams = { dsp::Velocity_Mode::Off, 0.25f, 1.0f };
    voice.trigger->midiEnabled = true;
    test::VoiceRig rig { voice };
    rig.prepare (48000.0, 512);

    // The note at sample 480 would come out near 496, which is past the 488 samples that were
    // filled, so the whole block stays silent.
    rig.noteOn (60, 480);
    rig.render (512);
    const auto out = rig.output();
    // 16 queued, then 472 converted samples: 488 .. 511 had no converter output.
    for (size_t i = 488; i < 512; ++i)
        EXPECT_EQ (out[i], 0.0f) << i;
    for (size_t i = 0; i < 488; ++i)
        EXPECT_EQ (out[i], 0.0f) << i; // the pulse lay beyond what the converter gave back
}

TEST_F (RepitchTest, BlocksTakeNoHeapMemory)
{
    voice.coreScratch = 512;
    voice.floor = 0.001f;
    setParameter (*params.repitch.repitch, 0.23f);
    rig.prepare (48000.0, 512);
    rig.noteOn (60, 300);

    test::AllocationCounter counter;
    rig.press();
    // processVoice is called directly, 50 times, so the counter sees the voice's block path and
    // reset() with nothing from the rig in between.
    for (int b = 0; b < 50; ++b)
        voice.processVoice (rig.midi, 512, 0, rig.arena(), true);
    voice.reset (rig.arena());
    EXPECT_EQ (counter.count(), 0u);
    // This confirms that every core block got its 512 scratch bytes from the block arena, none of
    // them from the heap.
    EXPECT_TRUE (voice.gotScratch);
}
} // namespace repitched_drum_voice_test

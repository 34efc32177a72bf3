#include "dsp/kit/resampling/repitched_source.h"
#include "dsp/kit/resampling/src_resampler.h"

#include "tests/support/alloc_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace repitched_source_test
{
using LinearResampler = chowdsp::ResamplingTypes::SRCResampler<SRC_LINEAR>;

/** Renders a running sample counter (or silence while `silent`), and records what it was asked for.
    Its internal room holds repitch factors up to 2.5 with a tenth to spare. */
struct CountingSource : chowdsp::RepitchedSource<LinearResampler>
{
    explicit CountingSource (float maxFactor = 2.75f) : RepitchedSource (maxFactor) {}

    void prepareRepitched (const juce::dsp::ProcessSpec& spec) override { preparedSpec = spec; }
    void resetRepitched() override { ++resets; }
    void processRepitched (const chowdsp::BufferView<float>& block) override
    {
        lastInternalSize = block.getNumSamples();
        for (int n = 0; n < block.getNumSamples(); ++n)
            block.getWritePointer (0)[n] = silent ? 0.0f : counter++;
    }

    /** Two silent blocks, as a repitched voice primes its converter. */
    void prime (int numSamples)
    {
        silent = true;
        process (numSamples);
        process (numSamples);
        silent = false;
    }

    juce::dsp::ProcessSpec preparedSpec {};
    int resets = 0, lastInternalSize = 0;
    bool silent = false;
    float counter = 0.0f;
};

struct CountCase
{
    int blockSize;
    float repitchFactor;
};

// Every case has a fractional n r, where rounding each block up would drift the output ahead.
constexpr CountCase countCases[] = { { 512, 1.5f }, { 100, 2.0f / 3.0f }, { 100, 1.234f }, { 441, 0.4f }, { 64, 2.5f }, { 37, 1.1f }, { 2, 0.4f } };

TEST (RepitchedSource, PreparesTheSourceForItsLargestInternalBlock)
{
    CountingSource source { 1.6500001f };
    source.prepare ({ 44100.0, 512, 1 });
    EXPECT_EQ (source.preparedSpec.sampleRate, 44100.0);
    EXPECT_EQ (source.preparedSpec.maximumBlockSize, (juce::uint32) std::ceil (1.6500001f * 512.0f));
    EXPECT_EQ (source.preparedSpec.numChannels, 1u);
    EXPECT_EQ (source.getResampler().getResampleRatio(), 1.0f);

    source.setRepitchFactor (1000.0f); // the ratio 1 / r stays within 0.01 .. 100
    EXPECT_EQ (source.getResampler().getResampleRatio(), 0.01f);
    source.setRepitchFactor (0.001f);
    EXPECT_EQ (source.getResampler().getResampleRatio(), 100.0f);
}

TEST (RepitchedSource, InternalBlocksCarryTheFractionAcrossBlocks)
{
    for (auto [n, r] : countCases)
    {
        CountingSource source;
        source.prepare ({ 48000.0, (juce::uint32) n, 1 });
        source.setRepitchFactor (r);
        const double inputPerBlock = (double) n / (double) source.getResampler().getResampleRatio();
        ASSERT_NE (std::ceil (inputPerBlock), inputPerBlock);

        long total = 0;
        for (int block = 1; block <= 50; ++block)
        {
            const int expectedSize = source.getNextInternalBlockSize (n);
            source.process (n);
            EXPECT_EQ (source.lastInternalSize, expectedSize);
            total += source.lastInternalSize;
            ASSERT_EQ (total, (long) std::floor (block * inputPerBlock)) << n << " " << r << " block " << block;
        }

        source.reset(); // the fraction starts again from 0
        EXPECT_EQ (source.resets, 1);
        source.process (n);
        EXPECT_EQ (source.lastInternalSize, (int) std::floor (inputPerBlock));
    }
}

TEST (RepitchedSource, GivesBackOneHostSampleForEachOnAverage)
{
    for (auto [n, r] : countCases)
    {
        CountingSource source;
        source.prepare ({ 48000.0, (juce::uint32) n, 1 });
        source.setRepitchFactor (r);
        source.prime (n);

        // The linear converter emits one output per 1 / ratio inputs and trails by about one input
        // sample, so the output count stays within 1/r + 1 of the host count in every block, and the
        // total over 1,000 blocks within that lag as well: it does not grow with the block count.
        const double bound = 1.0 / r + 1.0;
        long total = 0;
        for (int block = 0; block < 1000; ++block)
        {
            const int produced = source.process (n).getNumSamples();
            ASSERT_LT (std::abs (produced - n), bound) << n << " " << r << " block " << block;
            total += produced;
        }
        EXPECT_LE (std::abs (total - 1000L * n), (long) std::ceil (bound)) << n << " " << r;
    }
}

TEST (RepitchedSource, StreamStaysWholeAcrossBlockBoundaries)
{
    // The source renders a ramp of one per internal sample; linear interpolation of a ramp is the
    // ramp itself, so successive outputs differ by exactly r, block boundaries included. A sample
    // lost or repeated between blocks would show as a step of r + 1 or r - 1.
    constexpr CountCase cases[] = { { 64, 0.5f }, { 100, 2.0f / 3.0f }, { 37, 1.234f }, { 3, 2.5f }, { 100, 0.4f }, { 1, 0.7f } };
    for (auto [n, r] : cases)
    {
        CountingSource source;
        source.prepare ({ 48000.0, (juce::uint32) n, 1 });
        source.setRepitchFactor (r);
        source.prime (n);

        std::vector<float> out;
        while (source.counter < 3000.0f)
        {
            const auto block = source.process (n);
            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + block.getNumSamples());
        }
        int checked = 0;
        for (size_t i = 1; i < out.size(); ++i)
            if (out[i - 1] > 2.0f) // past the step from the priming silence into the ramp
            {
                ASSERT_NEAR (out[i] - out[i - 1], r, 1.0e-3f) << n << " " << r << " at " << i;
                ++checked;
            }
        EXPECT_GT (checked, 1000) << n << " " << r;
    }
}

TEST (RepitchedSource, PassesThroughOneSampleLateAtRatioOne)
{
    // At ratio 1 the linear converter reads each input sample at an integer position one sample
    // behind: output p is input p - 1, whatever the block size (one-sample blocks included).
    for (int n : { 1, 2, 16, 64, 441 })
    {
        CountingSource source;
        source.prepare ({ 48000.0, (juce::uint32) n, 1 });
        source.prime (n);

        float expected = -1.0f;
        for (int block = 0; block < 2000 / n + 2; ++block)
        {
            const auto out = source.process (n);
            ASSERT_EQ (out.getNumSamples(), n);
            for (int i = 0; i < n; ++i, expected += 1.0f)
                ASSERT_EQ (out.getReadPointer (0)[i], std::max (expected, 0.0f)) << n << " block " << block << " sample " << i;
        }
    }
}

TEST (RepitchedSource, ProcessingTakesNoMemory)
{
    CountingSource source;
    source.prepare ({ 48000.0, 512, 1 });
    source.setRepitchFactor (1.5f);
    source.prime (512);

    vamba::test::AllocationCounter counter;
    for (int block = 0; block < 20; ++block)
    {
        source.setRepitchFactor (block % 2 == 0 ? 1.3f : 0.7f);
        source.process (block % 3 == 0 ? 512 : 100);
    }
    source.reset();
    EXPECT_EQ (counter.count(), 0u);
}
} // namespace repitched_source_test

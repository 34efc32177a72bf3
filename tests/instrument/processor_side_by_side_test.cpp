/*
 * Renders the same dense kit through two rigs that differ only in set_voices_side_by_side (false)
 * on one of them, and requires bit-identical samples on every channel of every block. The cases
 * cover default knobs at two block sizes, every effect amount at its maximum, and saturation
 * stepping on every other voice during playback. Both rigs receive the same knob changes and the
 * same sixteenth hits before each block. A loudness floor keeps silence from passing, and only the
 * side-by-side render is counted for allocations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "instrument/processor.h"
#include "testing/dense_kit_rig.h"
#include "tests/support/alloc_counter.h"

namespace processor_side_by_side_test
{
// Each case renders three seconds of audio, cut to whole blocks.
constexpr double renderSeconds = 3.0;

enum class Knobs
{
    defaults,
    effectsAtMaximum,
    /** Every other voice's saturation moves every fifth of a second, to 0 and back among other
        values, so its amount glides (and fades out and in) while the voices play. */
    saturationMoving,
};

struct KitCase
{
    const char* name;
    Knobs knobs;
    int blockSize;
};

// The saturation case runs at 256 so that its steps land on block boundaries at a block size other
// than the other cases'.
constexpr KitCase kitCases[] {
    { "defaults at 512", Knobs::defaults, 512 },
    { "defaults at 64", Knobs::defaults, 64 },
    { "every effect at its maximum", Knobs::effectsAtMaximum, 512 },
    { "saturation moving", Knobs::saturationMoving, 256 },
};

/** Every other voice's saturation at `value` (0..1): lanes that glide beside lanes that hold still. */
void setEveryOtherSaturation (vamba::Vamba& processor, float value)
{
    // Only even voice indices are touched. A parameter is matched when its ID ends in
    // "saturation", and setValueNotifyingHost takes the normalised 0..1 value.
    const auto& voices = processor.get_voices().voices;
    for (size_t v = 0; v < voices.size(); v += 2)
        if (voices[v] != nullptr && voices[v]->effectsChain)
            for (auto* param : voices[v]->effectsChain->getParams())
                if (param != nullptr && param->paramID.endsWith ("saturation"))
                    param->setValueNotifyingHost (value);
}

TEST (ProcessorSideBySide, TheDenseKitSoundsAsWithEveryVoiceInTurn)
{
    using vamba::test::DenseKitRig;
    // Zero appears twice, so saturation reaches nothing and leaves it again within the run.
    constexpr float saturationSteps[] { 0.9f, 0.0f, 0.4f, 1.0f, 0.0f, 0.2f };

    for (const auto& kitCase : kitCases)
    {
        DenseKitRig sideBySide { kitCase.blockSize }, inTurn { kitCase.blockSize };
        // This call is the one difference between the two rigs.
        inTurn.processor.set_voices_side_by_side (false);
        if (kitCase.knobs == Knobs::effectsAtMaximum)
            for (auto* rig : { &sideBySide, &inTurn })
                rig->maximiseEffectAmounts();

        // Integer division drops any partial final block.
        const auto numBlocks = (int) (renderSeconds * DenseKitRig::sampleRate) / kitCase.blockSize;
        // The number of blocks between saturation steps in 0.2 seconds, rounded down.
        const auto blocksPerMove = (int) (0.2 * DenseKitRig::sampleRate) / kitCase.blockSize;
        float largestDifference = 0.0f, loudest = 0.0f;
        std::uint64_t allocations = 0;
        for (int block = 0; block < numBlocks; ++block)
        {
            for (auto* rig : { &sideBySide, &inTurn })
            {
                if (kitCase.knobs == Knobs::saturationMoving && block % blocksPerMove == 0)
                    setEveryOtherSaturation (rig->processor, saturationSteps[(size_t) (block / blocksPerMove) % std::size (saturationSteps)]);
                rig->addSixteenthHits();
            }

            // Only the side-by-side block is counted.
            vamba::test::AllocationCounter counter;
            sideBySide.runBlock();
            allocations += counter.count();
            inTurn.runBlock();

            for (int ch = 0; ch < sideBySide.buffer.getNumChannels(); ++ch)
            {
                for (int n = 0; n < kitCase.blockSize; ++n)
                {
                    const auto a = sideBySide.buffer.getSample (ch, n), b = inTurn.buffer.getSample (ch, n);
                    // Comparing bit patterns separates -0.0 from 0.0 and treats identical NaNs as
                    // equal, unlike ==. The assertion stops the case at the first differing
                    // sample.
                    ASSERT_EQ (std::bit_cast<std::uint32_t> (a), std::bit_cast<std::uint32_t> (b))
                        << kitCase.name << ", block " << block << ", channel " << ch << ", sample " << n << ": " << a << " and " << b;
                    largestDifference = std::max (largestDifference, std::abs (a - b));
                    loudest = std::max (loudest, std::abs (a));
                }
            }
        }
        EXPECT_EQ (largestDifference, 0.0f) << kitCase.name;
        // The kit plays: the comparison is of sound, not of silence.
        EXPECT_GT (loudest, 0.01f) << kitCase.name;
        EXPECT_EQ (allocations, 0u) << kitCase.name;
    }
}
} // namespace processor_side_by_side_test

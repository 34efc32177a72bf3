#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "instrument/processor.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/fake_play_head.h"

namespace
{
constexpr double sampleRate = 48000.0;
/** One sixteenth note at 120 BPM. */
constexpr int sixteenthSamples = (int) (sampleRate * 60.0 / 120.0 / 4.0);
constexpr double renderSeconds = 3.0;

enum class Knobs
{
    defaults,
    effectsAtMaximum,
    /** Every voice's saturation moves every fifth of a second, to 0 and back among other values,
        so its amount glides (and fades out and in) while the voices play. */
    saturationMoving,
};

struct KitCase
{
    const char* name;
    Knobs knobs;
    int blockSize;
};

constexpr KitCase kitCases[] {
    { "defaults at 512", Knobs::defaults, 512 },
    { "defaults at 64", Knobs::defaults, 64 },
    { "every effect at its maximum", Knobs::effectsAtMaximum, 512 },
    { "saturation moving", Knobs::saturationMoving, 256 },
};

/** The processor, prepared and playing on a moving transport. */
struct Player
{
    Player (bool sideBySide, int blockSizeToUse)
        : blockSize (blockSizeToUse)
    {
        processor.set_voices_side_by_side (sideBySide);
        processor.prepareToPlay (sampleRate, blockSize);
        processor.setPlayHead (&playHead);
        buffer.setSize (processor.getTotalNumOutputChannels(), blockSize);
        midi.ensureSize (4096);
    }

    ~Player() { processor.setPlayHead (nullptr); }

    /** Every voice's effect main knobs, or its saturation alone, at `value` (0..1). */
    void setEffectKnobs (bool saturationOnly, float value)
    {
        for (auto* voice : processor.get_voices().voices)
            if (voice != nullptr && voice->effectsChain)
                for (auto* param : voice->effectsChain->getParams())
                    if (param != nullptr && (! saturationOnly || param->paramID.endsWith ("saturation")))
                        param->setValueNotifyingHost (value);
    }

    /** One block with every voice hit on every sixteenth (note 36 + v). */
    void renderBlock()
    {
        midi.clear();
        while (nextHit < blockSize)
        {
            for (int v = 0; v < (int) vamba::num_voices; ++v)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + v, (juce::uint8) 100), nextHit);
            nextHit += sixteenthSamples;
        }
        nextHit -= blockSize;

        playHead.position = vamba::test::transport (120.0, quarterNotes, 0.0, true);
        processor.processBlock (buffer, midi);
        quarterNotes += blockSize / sampleRate * 2.0;
    }

    const int blockSize;
    int nextHit = 0;
    double quarterNotes = 0.0;
    vamba::Vamba processor;
    vamba::test::FakePlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

TEST (ProcessorSideBySide, TheDenseKitSoundsAsWithEveryVoiceInTurn)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    constexpr float saturationSteps[] { 0.9f, 0.0f, 0.4f, 1.0f, 0.0f, 0.2f };

    for (const auto& kitCase : kitCases)
    {
        Player sideBySide { true, kitCase.blockSize }, inTurn { false, kitCase.blockSize };
        for (auto* player : { &sideBySide, &inTurn })
            if (kitCase.knobs == Knobs::effectsAtMaximum)
                player->setEffectKnobs (false, 1.0f);

        const auto numBlocks = (int) (renderSeconds * sampleRate) / kitCase.blockSize;
        const auto blocksPerMove = (int) (0.2 * sampleRate) / kitCase.blockSize;
        float largestDifference = 0.0f, loudest = 0.0f;
        std::uint64_t allocations = 0;
        for (int block = 0; block < numBlocks; ++block)
        {
            if (kitCase.knobs == Knobs::saturationMoving && block % blocksPerMove == 0)
                for (auto* player : { &sideBySide, &inTurn })
                    player->setEffectKnobs (true, saturationSteps[(size_t) (block / blocksPerMove) % std::size (saturationSteps)]);

            vamba::test::AllocationCounter counter;
            sideBySide.renderBlock();
            allocations += counter.count();
            inTurn.renderBlock();

            for (int ch = 0; ch < sideBySide.buffer.getNumChannels(); ++ch)
            {
                for (int n = 0; n < kitCase.blockSize; ++n)
                {
                    const auto a = sideBySide.buffer.getSample (ch, n), b = inTurn.buffer.getSample (ch, n);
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
} // namespace

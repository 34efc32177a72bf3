#include "dsp/voices/trigger_counters.h"

#include "dsp/voices/drum_voices.h"
#include "testing/message_loop.h"
#include "testing/voice_fixture.h"

#include <gtest/gtest.h>

namespace trigger_counters_test
{
using namespace vamba;
/** The voice set, its counters, and a pad press rendered as the processor renders a block. */
struct Counted
{
    /** `resting`: the counters rest on `wake` while nothing is hit, as the processor's do. */
    explicit Counted (bool resting = false) : counters (set.voices, resting ? &wake : nullptr)
    {
        const auto need = set.voices[pad]->prepareToPlay (48000.0, blockSize);
        set.sizeScratch (need);
    }

    /** One audio block of the pad's voice. */
    void renderBlock()
    {
        set.scratchArena.clear();
        set.voices[pad]->processVoice (midi, blockSize, 0, dsp::DrumVoice::ScratchArena { set.scratchArena }, true);
    }

    void press() { set.voices[pad]->trigger->pendingVelocity.store (64, std::memory_order_release); }

    static constexpr int blockSize = 480; // 10 ms at 48 kHz
    static constexpr size_t pad = voice_index (Voice::Kick_A);

    juce::ScopedJuceInitialiser_GUI messageManager;
    dsp::DrumVoicesParams params { nullptr };
    dsp::DrumHumanizer humanizer;
    dsp::DrumVoices set { params, humanizer };
    Message_Thread_Wake wake;
    Trigger_Counters counters;
    juce::MidiBuffer midi;
};

TEST (TriggerCounters, TenPressesTenthOfASecondApartCountTen)
{
    Counted c;
    int emissions = 0;
    c.counters.counts_updated.connect ([&] { ++emissions; });

    // 10 ms blocks, a poll every 33 ms (after blocks 3, 6, 9, ...), a press every 100 ms.
    int polls = 0;
    for (int block = 0; block < 100; ++block)
    {
        if (block % 10 == 0)
            c.press();
        c.renderBlock();
        if (block % 3 == 2)
        {
            c.counters.timerCallback();
            ++polls;
        }
    }

    EXPECT_EQ (c.counters.trigger_counts[Counted::pad], 10u);
    EXPECT_EQ (emissions, polls);
    for (size_t v = 0; v < num_voices; ++v)
        if (v != Counted::pad)
        {
            EXPECT_EQ (c.counters.trigger_counts[v], 0u) << v;
        }
}

TEST (TriggerCounters, HitsBetweenTwoPollsCountOnce)
{
    Counted c;
    c.press();
    c.renderBlock();
    c.press();
    c.renderBlock();
    c.midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 5);
    c.midi.addEvent (juce::MidiMessage::noteOn (2, 36, (juce::uint8) 100), 200);
    c.renderBlock();
    c.counters.timerCallback();
    EXPECT_EQ (c.counters.trigger_counts[Counted::pad], 1u);

    // With no hit a poll still tells its listeners, and counts nothing.
    int emissions = 0;
    c.counters.counts_updated.connect ([&] { ++emissions; });
    c.counters.timerCallback();
    EXPECT_EQ (emissions, 1);
    EXPECT_EQ (c.counters.trigger_counts[Counted::pad], 1u);
}
// While nothing is hit and no listener asks for more, the counters stop polling and arm the wake;
// the block that hits a voice notifies it, and the hit is counted without waiting for a period.
TEST (TriggerCounters, RestWhileNothingIsHitAndCountTheNextHitWhenWoken)
{
    Counted c { true };
    ASSERT_TRUE (c.wake.can_wake());
    int emissions = 0;
    c.counters.counts_updated.connect ([&] { ++emissions; });
    ASSERT_TRUE (c.counters.is_polling());

    c.counters.timerCallback();
    EXPECT_EQ (emissions, 1);
    EXPECT_FALSE (c.counters.is_polling());
    EXPECT_TRUE (c.wake.is_armed());

    for (uint64_t hit = 1; hit <= 2; ++hit)
    {
        c.press();
        c.renderBlock();
        EXPECT_TRUE (c.wake.notify()) << "the audio side finds the wake armed";
        EXPECT_TRUE (vamba::test::run_messages_until ([&] { return c.counters.trigger_counts[Counted::pad] == hit; })) << hit;
        // Polling again; the next poll without a hit rests once more.
        c.counters.timerCallback();
        EXPECT_FALSE (c.counters.is_polling()) << hit;
    }
}

// A listener that still has something moving (a pad's flash) keeps the polls going without hits.
TEST (TriggerCounters, KeepPollingWhileAListenerAsks)
{
    Counted c { true };
    int asks = 3;
    c.counters.counts_updated.connect ([&] {
        if (asks-- > 0)
            c.counters.keep_polling();
    });

    for (int poll = 0; poll < 3; ++poll)
    {
        c.counters.timerCallback();
        EXPECT_TRUE (c.counters.is_polling()) << poll;
    }
    c.counters.timerCallback();
    EXPECT_FALSE (c.counters.is_polling());
}

// Without a wake the counters poll for ever, as they must when nothing could wake them.
TEST (TriggerCounters, WithoutAWakeNeverRest)
{
    Counted c;
    for (int poll = 0; poll < 3; ++poll)
        c.counters.timerCallback();
    EXPECT_TRUE (c.counters.is_polling());
}
} // namespace trigger_counters_test

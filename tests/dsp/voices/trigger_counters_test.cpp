#include "dsp/voices/trigger_counters.h"

#include <optional>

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
    /** `resting`: the counters rest on `wake` while nothing is hit, as the processor's do; their
        wakes are paced by the clock `now`. */
    explicit Counted (bool resting = false) : counters (set.voices, resting ? &wake : nullptr, [this] { return now; })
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
    double now = 0.0; // milliseconds
    Trigger_Counters counters;
    /** The pad's count just after the counters took a wake (they are the wake's first listener). */
    std::optional<uint64_t> counted_as_woken;
    rocket::scoped_connection after_counters = wake.woken.connect ([this] { counted_as_woken = counters.trigger_counts[pad]; });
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
// the block that hits a voice notifies it, and a hit a period or more after the last poll is
// counted without waiting for the timer.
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
        c.now += Trigger_Counters::poll_period_ms;
        c.press();
        c.renderBlock();
        EXPECT_TRUE (c.wake.notify()) << "the audio side finds the wake armed";
        EXPECT_TRUE (vamba::test::run_messages_until ([&] { return c.counted_as_woken.has_value(); })) << hit;
        EXPECT_EQ (c.counted_as_woken, hit) << "counted as the wake came";
        c.counted_as_woken.reset();
        // Polling again; the next poll without a hit rests once more.
        c.counters.timerCallback();
        EXPECT_FALSE (c.counters.is_polling()) << hit;
    }
}

// Hits that keep coming wake the counters at most once a period: a hit sooner than a period after
// the last poll is not counted as its wake comes but when the period is out.
TEST (TriggerCounters, AHitSoonerThanAPeriodAfterTheLastPollIsCountedWhenThePeriodIsOut)
{
    Counted c { true };
    c.counters.timerCallback();
    ASSERT_FALSE (c.counters.is_polling());

    c.now = 10.0;
    c.press();
    c.renderBlock();
    ASSERT_TRUE (c.wake.notify());
    EXPECT_TRUE (vamba::test::run_messages_until ([&] { return c.counted_as_woken.has_value(); }));
    EXPECT_EQ (c.counted_as_woken, 0u) << "not counted within the period";
    EXPECT_TRUE (c.counters.is_polling()) << "the poll is due when the period is out";

    c.now = Trigger_Counters::poll_period_ms;
    EXPECT_TRUE (vamba::test::run_messages_until ([&] { return c.counters.trigger_counts[Counted::pad] == 1u; }))
        << "counted when the period is out";
    EXPECT_FALSE (c.wake.is_armed()) << "no second wake while the hit waits";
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

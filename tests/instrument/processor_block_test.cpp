/*
 * Drives the prepared instrument block by block through a scripted play head and checks what each
 * block takes from the host transport: the published tempo, the sixteenth-note step of the bar,
 * the per-block snapshot of velocity and pitch-snap settings, and the swing queue. The fixture
 * prepares at 48 kHz with 512-sample blocks and attaches a FakePlayHead. Each test sets the play
 * head's position before calling runBlock, so a block reads the position set just before it.
 * step_of_bar is also tested on its own, without a processor. Other tests check the voice-to-mixer
 * wiring and that blocks with no sounding voice come out exactly silent with the MIDI buffer
 * emptied.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "dsp/timing/host_position.h"
#include "instrument/processor.h"
#include "testing/set_parameter.h"
#include "tests/support/fake_play_head.h"

namespace processor_block_test
{
using vamba::test::FakePlayHead;
using vamba::test::setParameter;
using vamba::test::transport;

// Fed in as tempo and position values to check that the processor falls back instead of publishing
// them.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct PreparedProcessor : ::testing::Test
{
    PreparedProcessor()
    {
        // At 48000 Hz and 120 BPM, one 512-sample block lasts 2 × 512 / 48000 quarter notes; the
        // step-sampling and swing tests build their positions on that.
        processor.prepareToPlay (48000.0, 512);
        processor.setPlayHead (&playHead);
    }

    // The play head is detached in the destructor body because members are destroyed in reverse
    // order, so playHead goes before processor and would otherwise leave the processor pointing at
    // a destroyed object.
    ~PreparedProcessor() override { processor.setPlayHead (nullptr); }

    void runBlock (int numSamples = 512)
    {
        // With avoidReallocating set, repeated blocks reuse the same storage; the channel count
        // follows the current bus layout.
        buffer.setSize (processor.getTotalNumOutputChannels(), numSamples, false, false, true);
        processor.processBlock (buffer, midi);
    }

    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    FakePlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

struct TempoCase
{
    std::optional<double> bpm;
    double published;
};

TEST_F (PreparedProcessor, PublishesTheHostTempoOr120WhenItIsMissingOrBroken)
{
    // A finite positive tempo is published as is; a missing, zero, negative, NaN or infinite tempo
    // publishes 120.
    const TempoCase cases[] {
        { 97.5, 97.5 }, { std::nullopt, 120.0 }, { 0.0, 120.0 }, { -30.0, 120.0 },
        { notANumber, 120.0 }, { infinity, 120.0 }, { -infinity, 120.0 }, { 174.0, 174.0 },
    };
    for (const auto& c : cases)
    {
        playHead.position = transport (c.bpm, 1.0, 0.0, true);
        runBlock();
        EXPECT_EQ (processor.get_host_tempo(), c.published) << c.bpm.value_or (-1.0);
    }

    playHead.position = transport (97.5, 0.0, 0.0, true);
    runBlock();
    playHead.position = {}; // a play head without a position
    runBlock();
    // A play head that reports no position falls back to 120 instead of keeping 97.5, unlike a
    // missing play head below.
    EXPECT_EQ (processor.get_host_tempo(), 120.0);

    playHead.position = transport (97.5, 0.0, 0.0, true);
    runBlock();
    processor.setPlayHead (nullptr); // no play head: the tempo keeps its last value
    runBlock();
    EXPECT_EQ (processor.get_host_tempo(), 97.5);
}

struct StepCase
{
    const char* what;
    std::optional<double> bpm, quarterNotes, barStart;
    bool playing;
    int numSamples;
    int step;
};

TEST (ProcessorBlock, StepOfTheBarIsTheSixteenthInWhichTheBlockEnds)
{
    // The step counts sixteenths from the bar start to the position at the block's end. Example:
    // 12000 samples at 48 kHz are 0.25 s, half a quarter at 120 BPM, so 5.0 becomes 5.5; minus the
    // bar start 4.0 that leaves 1.5 quarters, which is 6 sixteenths. At 60 BPM the same block adds
    // 0.25 quarters, giving 5. A missing bar start or a missing or NaN position counts as 0. Steps
    // wrap modulo 16 and keep their sign, so 17 gives 1 and −20 gives −4. A stopped transport
    // gives 0.
    const StepCase cases[] {
        { "stopped", 120.0, 5.0, 4.0, false, 12000, 0 },
        { "1.5 quarters into the bar", 120.0, 5.0, 4.0, true, 12000, 6 },
        { "no tempo counts as 120", std::nullopt, 5.0, 4.0, true, 12000, 6 },
        { "tempo 0 counts as 120", 0.0, 5.0, 4.0, true, 12000, 6 },
        { "60 BPM", 60.0, 5.0, 4.0, true, 12000, 5 },
        { "no bar start", 120.0, 1.0, std::nullopt, true, 0, 4 },
        { "no position", 120.0, std::nullopt, std::nullopt, true, 24000, 4 },
        { "past the bar wraps", 120.0, 4.25, 0.0, true, 0, 1 },
        { "before the bar start", 120.0, 3.0, 4.0, true, 0, -4 },
        { "far before", 120.0, -5.0, 0.0, true, 0, -4 },
        { "not finite position", 120.0, notANumber, 0.0, true, 24000, 4 },
        { "infinite tempo", infinity, 1.0, 0.0, true, 0, 4 },
        { "far into the song", 120.0, 1.0e30, 0.0, true, 0, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vamba::step_of_bar (transport (c.bpm, c.quarterNotes, c.barStart, c.playing), c.numSamples, 48000.0), c.step) << c.what;

    // An empty position and a zero sample rate both give step 0.
    EXPECT_EQ (vamba::step_of_bar ({}, 512, 48000.0), 0);
    EXPECT_EQ (vamba::step_of_bar (transport (120.0, 5.0, 4.0, true), 512, 0.0), 0);
}

TEST_F (PreparedProcessor, SamplesTheStepOncePerBlock)
{
    // The block starts 2 × 512 / 48000 quarters before 5.5, so at 120 BPM it ends exactly at 5.5.
    // That is 1.5 quarters past the bar start 4.0, so the sampled step is 6.
    playHead.position = transport (120.0, 5.5 - 512.0 / 48000.0 * 2.0, 4.0, true);
    runBlock();
    EXPECT_EQ (processor.get_block_values().step, 6);

    processor.setPlayHead (nullptr);
    runBlock();
    // Without a play head the sampled step goes to 0 rather than keeping the previous 6.
    EXPECT_EQ (processor.get_block_values().step, 0);
}

TEST_F (PreparedProcessor, SamplesVelocityAndPitchSnapBits)
{
    auto& state = processor.getState();
    // Sets bits 0 and 2; the block copies the whole mask into its values unchanged, and the
    // velocity trigger is taken as its modulated value.
    state.nonParams.voice_pitch_states.set (0b101u);
    runBlock();

    const auto& values = processor.get_block_values();
    EXPECT_EQ (values.pitch_snap_bits, 0b101u);
    EXPECT_EQ (values.velocity_mode, state.params.drum_voices.velocity_mode->get());
    EXPECT_EQ (values.velocity_low_trigger, state.params.drum_voices.velocity_low_trigger->get_modulated_value());
}

TEST_F (PreparedProcessor, EveryVoiceMixesThroughItsOwnStrip)
{
    auto& voices = processor.getState().params.drum_voices;
    // In vamba::Voice order.
    const vamba::dsp::VoiceMixerParams* const strips[] {
        &voices.kick_a.mixer, &voices.kick_b.mixer, &voices.snare_a.mixer, &voices.snare_b.mixer,
        &voices.hat_a.mixer, &voices.hat_b.mixer, &voices.hat_open.mixer, &voices.tom_low.mixer,
        &voices.tom_high.mixer, &voices.clap.mixer, &voices.rim.mixer, &voices.conga_low.mixer,
        &voices.conga_high.mixer, &voices.ride.mixer, &voices.tonal.mixer, &voices.cowbell.mixer,
        &voices.block.mixer, &voices.crash.mixer,
    };
    for (size_t v = 0; v < vamba::num_voices; ++v)
    {
        // Empty slots are skipped, so only existing voices are checked against the strip of the
        // same index.
        if (const auto* voice = processor.get_voices().voices[v])
        {
            EXPECT_EQ (voice->mixerParams, strips[v]) << v;
        }
    }
}

TEST_F (PreparedProcessor, AnIdleBlockIsExactSilenceAndSendsNoMidi)
{
    playHead.position = transport (120.0, 0.0, 0.0, true);
    // Note 100 triggers no voice and CC 7 is no note, so nothing sounds; the 0.25 fill shows that
    // incoming samples do not survive the block.
    midi.addEvent (juce::MidiMessage::noteOn (1, 100, (juce::uint8) 100), 10); // no voice's note
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 20);
    buffer.setSize (2, 512);
    buffer.clear();
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f, 512);

    processor.processBlock (buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (buffer.getMagnitude (channel, 0, 512), 0.0f);
    // The incoming events are consumed and none are emitted.
    EXPECT_TRUE (midi.isEmpty());
}

TEST_F (PreparedProcessor, ABlockLongerThanPreparedStaysSilent)
{
    // 4096 samples is eight times the prepared 512; even with a note-on in it, the output is all
    // zero and the MIDI is consumed.
    buffer.setSize (2, 4096);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f, 4096);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 4096), 0.0f);
    EXPECT_TRUE (midi.isEmpty());
}

TEST_F (PreparedProcessor, SwungEventsWaitWhileTheHostGivesNoPlayHead)
{
    auto& swing = processor.getState().params.swing;
    setParameter (*swing.amount, 1.0f);
    setParameter (*swing.rhythm, 0.0f); // "1/8"

    playHead.position = transport (120.0, 0.0, 0.0, true);
    // Offset 12000 − 23 × 512 = 224 in this block; with the song 23 blocks in, that is absolute
    // sample 12000, 0.25 s or half a quarter at 120 BPM.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 12000 - 23 * 512);
    // Pretend the song is 23 blocks in, so the note sits half a beat after the beat.
    playHead.position = transport (120.0, 23.0 * 512.0 / 48000.0 * 2.0, 0.0, true);
    runBlock();
    ASSERT_EQ (processor.get_swing().get_pending().getNumEvents(), 1);
    // Full swing holds the note back: its pending time, 18188 − 24 × 512 = 5900, is counted from
    // the start of the next block.
    EXPECT_EQ (processor.get_swing().get_pending().getFirstEventTime(), 18188 - 24 * 512);

    processor.setPlayHead (nullptr);
    runBlock();
    // With no play head, the pending event neither fires nor moves: its time is still 5900.
    ASSERT_EQ (processor.get_swing().get_pending().getNumEvents(), 1);
    EXPECT_EQ (processor.get_swing().get_pending().getFirstEventTime(), 18188 - 24 * 512);
}
} // namespace processor_block_test

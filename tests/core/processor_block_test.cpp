/*
 * Tests the per-block work of vamba::Vamba and its helpers. This covers publishing the host tempo,
 * finding the sixteenth of the bar with step_of_bar, and sampling solo, pitch and velocity values
 * once per block. It also covers staying silent and MIDI-free, holding swung events while there is
 * no play head, the output guard and bypass in finish_outputs, and the master level curve and
 * ramp. PreparedProcessor prepares at 48 kHz with 512-sample blocks and attaches a FakePlayHead,
 * and runBlock sizes the buffer to the current outputs. transport builds a position from tempo,
 * quarter-note position, bar start and play state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "core/host_position.h"
#include "core/master_level.h"
#include "core/output_guard.h"
#include "core/processor.h"
#include "tests/support/fake_play_head.h"
#include "tests/support/set_parameter.h"

namespace
{
using vamba::test::FakePlayHead;
using vamba::test::setParameter;
using vamba::test::transport;

// These are broken host values that must be handled without crashing.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct PreparedProcessor : ::testing::Test
{
    PreparedProcessor()
    {
        // Preparing sets the rate and block size that every runBlock relies on.
        processor.prepareToPlay (48000.0, 512);
        processor.setPlayHead (&playHead);
    }

    // playHead is declared after processor and so is destroyed first. Detaching it keeps the
    // processor from holding a dangling pointer during teardown.
    ~PreparedProcessor() override { processor.setPlayHead (nullptr); }

    void runBlock (int numSamples = 512)
    {
        // The channel count follows the processor's current bus layout, so this stays right after
        // a layout change.
        buffer.setSize (processor.getTotalNumOutputChannels(), numSamples, false, false, true);
        processor.processBlock (buffer, midi);
    }

    // Declared first, the initialiser is built before the processor and destroyed after it.
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    FakePlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};
} // namespace

struct TempoCase
{
    std::optional<double> bpm;
    double published;
};

TEST_F (PreparedProcessor, PublishesTheHostTempoOr120WhenItIsMissingOrBroken)
{
    // A missing, zero, negative or non-finite tempo publishes 120, and a valid tempo is published
    // as given.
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
    // A play head that gives no position also falls back to 120.
    playHead.position = {}; // a play head without a position
    runBlock();
    EXPECT_EQ (processor.get_host_tempo(), 120.0);

    playHead.position = transport (97.5, 0.0, 0.0, true);
    runBlock();
    // Without any play head, the tempo keeps its last value instead of falling back to 120.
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
    // Take "1.5 quarters into the bar": 12000 samples at 48 kHz is 0.25 s, which at 120 BPM is 0.5
    // quarters, so the block ends at 5.5. That is 1.5 quarters after the bar start of 4, or step
    // 6. At 60 BPM it ends at 5.25, so the step is 5. A missing bar start or position counts as 0.
    // 4.25 quarters is 17 sixteenths, which wraps to 1. Both negative cases give -4.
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

    // An empty position gives step 0, and so does a sample rate of 0, which is not divided by.
    EXPECT_EQ (vamba::step_of_bar ({}, 512, 48000.0), 0);
    EXPECT_EQ (vamba::step_of_bar (transport (120.0, 5.0, 4.0, true), 512, 0.0), 0);
}

TEST_F (PreparedProcessor, SamplesTheStepOncePerBlock)
{
    // The position is set so that a 512-sample block (0.0213 quarters at 120 BPM) ends exactly at
    // 5.5, which is step 6.
    playHead.position = transport (120.0, 5.5 - 512.0 / 48000.0 * 2.0, 4.0, true);
    runBlock();
    EXPECT_EQ (processor.get_block_values().step, 6);
    // The block values also report 17 output buses for the processor's initial layout.
    EXPECT_EQ (processor.get_block_values().bus_count, 17);

    processor.setPlayHead (nullptr);
    runBlock();
    // With no play head the step reads 0, unlike the tempo, which keeps its last value.
    EXPECT_EQ (processor.get_block_values().step, 0);
}

TEST_F (PreparedProcessor, SamplesSoloSwitchesVelocityAndPitchSnapBits)
{
    auto& state = processor.getState();
    setParameter (*state.params.drum_voices.snare_b.mixer.solo, 1.0f);
    // The pitch snap bits come from non-parameter state, not from a parameter.
    state.nonParams.voice_pitch_states.set (0b101u);
    runBlock();

    const auto& values = processor.get_block_values();
    EXPECT_TRUE (values.any_solo);
    for (size_t v = 0; v < vamba::num_voices; ++v)
        EXPECT_EQ (values.solo[v], v == (size_t) vamba::Voice::Snare_B) << v;
    EXPECT_EQ (values.pitch_snap_bits, 0b101u);
    EXPECT_EQ (values.velocity_mode, state.params.drum_voices.velocity_mode->get());
    // The velocity values are sampled from the parameters as they stand in this block.
    EXPECT_EQ (values.velocity_low_trigger, state.params.drum_voices.velocity_low_trigger->get_modulated_value());
}

TEST_F (PreparedProcessor, EveryVoiceHasItsOwnSoloSwitch)
{
    auto& voices = processor.getState().params.drum_voices;
    // In vamba::Voice order.
    juce::RangedAudioParameter* const solos[] {
        // Each index is used as a vamba::Voice value, so this array must follow the enum's order.
        voices.kick_a.mixer.solo.get(), voices.kick_b.mixer.solo.get(), voices.snare_a.mixer.solo.get(),
        voices.snare_b.mixer.solo.get(), voices.hat_a.mixer.solo.get(), voices.hat_b.mixer.solo.get(),
        voices.hat_open.mixer.solo.get(), voices.tom_low.mixer.solo.get(), voices.tom_high.mixer.solo.get(),
        voices.clap.mixer.solo.get(), voices.rim.mixer.solo.get(), voices.conga_low.mixer.solo.get(),
        voices.conga_high.mixer.solo.get(), voices.ride.mixer.solo.get(), voices.tonal.mixer.solo.get(),
        voices.cowbell.mixer.solo.get(), voices.block.mixer.solo.get(), voices.crash.mixer.solo.get(),
    };
    for (size_t soloed = 0; soloed < vamba::num_voices; ++soloed)
    {
        // Only one solo is on at a time, and it is cleared after its check so the next pass sees
        // only its own index.
        setParameter (*solos[soloed], 1.0f);
        runBlock();
        const auto& values = processor.get_block_values();
        EXPECT_TRUE (values.any_solo) << soloed;
        for (size_t v = 0; v < vamba::num_voices; ++v)
            EXPECT_EQ (values.solo[v], v == soloed) << soloed << " " << v;
        setParameter (*solos[soloed], 0.0f);
    }
    runBlock();
    EXPECT_FALSE (processor.get_block_values().any_solo);
}

TEST_F (PreparedProcessor, AnIdleBlockIsExactSilenceAndSendsNoMidi)
{
    // Input audio of 0.25 and incoming note and controller events must not pass through. Every
    // sample becomes exactly 0 and the MIDI buffer is emptied.
    playHead.position = transport (120.0, 0.0, 0.0, true);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 20);
    buffer.setSize (2, 512);
    buffer.clear();
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f, 512);

    processor.processBlock (buffer, midi);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (buffer.getMagnitude (channel, 0, 512), 0.0f);
    EXPECT_TRUE (midi.isEmpty());
}

TEST_F (PreparedProcessor, ABlockLongerThanPreparedStaysSilent)
{
    // The block is 4096 samples, eight times the prepared 512, and it must still come out silent
    // with its MIDI cleared.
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
    // The event sits at sample 224 of this block (12000 - 23 × 512), which is absolute sample
    // 12000.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 12000 - 23 * 512);
    // Pretend the song is 23 blocks in, so the note sits half a beat after the beat.
    playHead.position = transport (120.0, 23.0 * 512.0 / 48000.0 * 2.0, 0.0, true);
    runBlock();
    ASSERT_EQ (processor.get_swing().get_pending().getNumEvents(), 1);
    // The swung note is held for absolute sample 18188, which is 5900 samples past the next
    // block's start at 24 × 512 = 12288.
    EXPECT_EQ (processor.get_swing().get_pending().getFirstEventTime(), 18188 - 24 * 512);

    processor.setPlayHead (nullptr);
    // Without a play head, the pending note keeps its time and is not released.
    runBlock();
    ASSERT_EQ (processor.get_swing().get_pending().getNumEvents(), 1);
    EXPECT_EQ (processor.get_swing().get_pending().getFirstEventTime(), 18188 - 24 * 512);
}

struct GuardCase
{
    const char* what;
    float sample;
    int channel;
    bool silenced;
};

TEST_F (PreparedProcessor, TheGuardSilencesEveryOutputOfABrokenBlock)
{
    // 17 stereo buses give 34 channels: 0 and 1 are the main output and 2 to 33 are the further
    // outputs.
    ASSERT_TRUE (processor.setBusesLayout ([]
                                           {
                                               juce::AudioProcessor::BusesLayout layout;
                                               for (int bus = 0; bus < 17; ++bus)
                                                   layout.outputBuses.add (juce::AudioChannelSet::stereo());
                                               return layout;
                                           }()));
    // A magnitude of 99.9 passes and 100 silences. NaN or infinity on any channel, including the
    // main output, also silences the block.
    const GuardCase cases[] {
        { "99.9 on a further output", 99.9f, 20, false },
        { "-99.9 on a further output", -99.9f, 33, false },
        { "100 on a further output", 100.0f, 20, true },
        { "-100 on a further output", -100.0f, 5, true },
        { "NaN on a further output", std::numeric_limits<float>::quiet_NaN(), 2, true },
        { "infinity on a further output", std::numeric_limits<float>::infinity(), 33, true },
        { "1000 on the main output", 1000.0f, 0, true },
        { "NaN on the main output", std::numeric_limits<float>::quiet_NaN(), 1, true },
    };
    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> outputs { 34, 64 };
        for (int channel = 0; channel < 34; ++channel)
            juce::FloatVectorOperations::fill (outputs.getWritePointer (channel), 0.5f, 64);
        // A single bad sample at index 17 is enough to test the guard.
        outputs.setSample (c.channel, 17, c.sample);

        EXPECT_EQ (vamba::output_is_broken (outputs), c.silenced) << c.what;
        processor.finish_outputs (outputs);
        // The main pair also passes through the master level, so only channels 2 to 33 are
        // compared exactly.
        for (int channel = 2; channel < 34; ++channel)
        {
            if (channel == c.channel)
                continue;
            EXPECT_EQ (outputs.getMagnitude (channel, 0, 64), c.silenced ? 0.0f : 0.5f) << c.what << " " << channel;
        }
        if (c.silenced)
        {
            // In a broken block, the channel that held the bad sample is zeroed too.
            EXPECT_EQ (outputs.getMagnitude (c.channel, 0, 64), 0.0f) << c.what;
        }
        else
        {
            // In a healthy block, the edge value is kept exactly as it was.
            EXPECT_EQ (outputs.getSample (c.channel, 17), c.sample) << c.what;
        }
    }
}

TEST_F (PreparedProcessor, BypassSilencesOnlyTheMainOutput)
{
    juce::AudioProcessor::BusesLayout layout;
    for (int bus = 0; bus < 17; ++bus)
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (processor.setBusesLayout (layout));

    auto& mixer = processor.getState().params.mixer;
    setParameter (*mixer.master_gain, 0.0f);
    setParameter (*mixer.bypass, 1.0f);

    // The level ramps down over 50 ms (2400 samples); run well past it.
    juce::AudioBuffer<float> outputs { 34, 512 };
    // 6 × 512 = 3072 samples, which passes the 2400-sample ramp.
    for (int block = 0; block < 6; ++block)
    {
        for (int channel = 0; channel < 34; ++channel)
            juce::FloatVectorOperations::fill (outputs.getWritePointer (channel), 0.5f, 512);
        processor.finish_outputs (outputs);
    }
    EXPECT_EQ (outputs.getMagnitude (0, 0, 512), 0.0f);
    EXPECT_EQ (outputs.getMagnitude (1, 0, 512), 0.0f);
    // Bypass must leave every further output untouched.
    for (int channel = 2; channel < 34; ++channel)
        EXPECT_EQ (outputs.getMagnitude (channel, 0, 512), 0.5f) << channel;

    setParameter (*mixer.bypass, 0.0f);
    for (int block = 0; block < 6; ++block)
    {
        for (int channel = 0; channel < 34; ++channel)
            juce::FloatVectorOperations::fill (outputs.getWritePointer (channel), 0.5f, 512);
        processor.finish_outputs (outputs);
    }
    // After bypass is released and another 3072 samples run, the main output is back at the input
    // level.
    EXPECT_FLOAT_EQ (outputs.getSample (0, 511), 0.5f);
    EXPECT_FLOAT_EQ (outputs.getSample (1, 0), 0.5f);
}

struct LevelCase
{
    float masterDb;
    bool bypass;
    float gain;
};

TEST (ProcessorBlock, MasterLevelFollowsTheFastDecibelCurve)
{
    constexpr float floorDb = -25.0f;
    // In the cases, the -9 dB value comes from the fast curve, not from 10^(-9/20), and a gain of
    // -1 means any gain above zero.
    const LevelCase cases[] {
        { 0.0f, false, 1.0f },
        { -9.0f, false, 0.35504994f },   // the fast curve, not 10^(-9/20)
        { 6.0f, false, 1.99542f },     // x = 0.9965784: 1 + x (0.660234 + 0.33976606 x)
        { -24.9f, false, -1.0f },        // just above the floor: some gain (checked below)
        { -25.0f, false, 0.0f },         // at the "-inf" floor: silent
        { -30.0f, false, 0.0f },
        { 0.0f, true, 0.0f },            // "bypass"
        { 6.0f, true, 0.0f },
    };
    for (const auto& c : cases)
    {
        const auto gain = vamba::dsp::master_level_gain (c.masterDb, c.bypass, floorDb);
        if (c.gain < 0.0f)
        {
            EXPECT_GT (gain, 0.0f) << c.masterDb;
        }
        else
        {
            EXPECT_NEAR (gain, c.gain, 1.0e-5f) << c.masterDb << " " << c.bypass;
        }
    }

    // NaN and very low levels give 0, and very high levels give infinity.
    EXPECT_EQ (vamba::dsp::fast_db_to_gain (std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ (vamba::dsp::fast_db_to_gain (-1.0e30f), 0.0f);
    EXPECT_TRUE (std::isinf (vamba::dsp::fast_db_to_gain (1.0e30f)));
}

TEST (ProcessorBlock, MasterLevelRampsOverFiftyMilliseconds)
{
    vamba::dsp::MasterLevel level;
    // The level starts at 1.0, as the halfway value of 0.5 below shows.
    level.prepare (48000.0, 1.0f);

    juce::AudioBuffer<float> main { 2, 2400 };
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (main.getWritePointer (channel), 1.0f, 2400);
    // 1200 samples is half of the 50 ms ramp, so a linear ramp toward 0 is near 0.5 here.
    level.process (main.getArrayOfWritePointers(), 2, 1200, 0.0f);
    EXPECT_TRUE (level.is_smoothing());
    EXPECT_NEAR (main.getSample (0, 1199), 0.5f, 1.0e-3f);
    // Both channels get the same gain at each sample.
    EXPECT_EQ (main.getSample (0, 1199), main.getSample (1, 1199));

    // The next 1200 samples finish the ramp, so smoothing stops with the value at exactly 0.
    level.process (main.getArrayOfWritePointers() , 2, 1200, 0.0f);
    EXPECT_FALSE (level.is_smoothing());
    EXPECT_EQ (level.get_current_value(), 0.0f);
}

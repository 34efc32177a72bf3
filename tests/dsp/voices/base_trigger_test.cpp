/*
 * Tests BaseTrigger, which writes rectangular pulses into a block, one per hit, each as high as
 * the velocity curve gives for its voice. Hits come from a pad press stored in pendingVelocity,
 * taken and set back to -1 by the next block, and from note-ons when midiEnabled is set. Each hit
 * takes a slot that carries its pulse across block ends, and processBlock answers whether it wrote
 * anything. With a DrumHumanizer, a hit draws its delay, then its accent, then one offset for each
 * of five voice parameters from one shared random generator. SnareTrigger takes its pulse width
 * from a parameter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/params/humanizer_params.h"
#include "dsp/voices/base_trigger.h"
#include "dsp/voices/drum_humanizer.h"
#include "dsp/voices/snare_trigger.h"
#include "framework/unit_parameters.h"
#include "testing/set_parameter.h"
#include "testing/test_voice.h"
#include "testing/voice_fixture.h"

namespace base_trigger_test
{
using namespace vamba;
using dsp::BaseTrigger;
using dsp::Velocity_Mode;
using dsp::Velocity_Params;

// Both share the same numbers; only the mode differs, so curveOff must give height 1 where curveOn
// gives a curve.
constexpr Velocity_Params curveOn { Velocity_Mode::On, 0.25f, 1.0f };
constexpr Velocity_Params curveOff { Velocity_Mode::Off, 0.25f, 1.0f };

/** One block of a bare trigger, its pulse signal and its answer. */
struct TriggerBlock
{
    std::vector<float> samples;
    bool wrote = false;
};

// The buffer starts zeroed, so countNonZero counts exactly the samples the trigger wrote.
TriggerBlock runTrigger (BaseTrigger& trigger, int numSamples, const juce::MidiBuffer& midi = {}, Voice voice = Voice::Kick_A,
                         Velocity_Params velocity = curveOn, dsp::DrumHumanizer* humanizer = nullptr, dsp::DrumVoice* drumVoice = nullptr)
{
    TriggerBlock block { std::vector<float> (static_cast<size_t> (numSamples), 0.0f) };
    block.wrote = trigger.processBlock (chowdsp::BufferView<float> { block.samples.data(), numSamples }, midi, humanizer, velocity, voice, drumVoice);
    return block;
}

int countNonZero (const std::vector<float>& samples)
{
    return static_cast<int> (std::count_if (samples.begin(), samples.end(), [] (float x) { return x != 0.0f; }));
}

// Each pair is (note, sample position); all notes share one velocity and channel.
juce::MidiBuffer notesAt (std::initializer_list<std::pair<int, int>> noteAndPosition, int velocity = 127, int channel = 1)
{
    juce::MidiBuffer midi;
    for (auto [note, position] : noteAndPosition)
        midi.addEvent (juce::MidiMessage::noteOn (channel, note, static_cast<juce::uint8> (velocity)), position);
    return midi;
}

struct HeightCase
{
    Voice voice;
    float at64;
};

// Heights at "velocity_low_trigger" 0.25: floor + (v/127)^2 (1 - floor), per-voice floors.
const HeightCase heightCases[] = {
    { Voice::Kick_A, 0.2773f },
    { Voice::Snare_B, 0.5177f },
    { Voice::Tom_Low, 0.5177f },
    { Voice::Tom_High, 0.5177f },
    { Voice::Clap, 0.5177f },
    { Voice::Rimshot, 0.5177f },
    { Voice::Conga_Low, 0.3472f },
    { Voice::Conga_High, 0.3472f },
    { Voice::Block, 0.3472f },
    { Voice::Tonal, 0.4405f },
    { Voice::Kick_B, 0.6270f },
    { Voice::Snare_A, 0.6270f },
    { Voice::High_Hat_Closed_A, 0.6270f },
    { Voice::High_Hat_Closed_B, 0.6270f },
    { Voice::High_Hat_Open, 0.6270f },
    { Voice::Ride, 0.6270f },
    { Voice::Cowbell, 0.6270f },
    { Voice::Crash, 0.6270f },
};

TEST (VelocityCurve, HeightsFollowEachVoicesFloor)
{
    for (const auto& c : heightCases)
    {
        // At 64, (64 / 127)^2 ≈ 0.254, so Kick_A's 0.2773 means a floor of about 0.031; 127 gives
        // 1 whatever the floor, and Off or default settings always give 1.
        EXPECT_NEAR (BaseTrigger::velocityHeight (64, curveOn, c.voice), c.at64, 5.0e-5f) << enum_name (c.voice);
        EXPECT_NEAR (BaseTrigger::velocityHeight (127, curveOn, c.voice), 1.0f, 1.0e-6f) << enum_name (c.voice);
        EXPECT_EQ (BaseTrigger::velocityHeight (64, curveOff, c.voice), 1.0f) << enum_name (c.voice);
        EXPECT_EQ (BaseTrigger::velocityHeight (5, Velocity_Params {}, c.voice), 1.0f) << "never given settings";
    }
}

TEST (BaseTrigger, PadPressGivesOnePulseFromSampleZero)
{
    BaseTrigger trigger;
    trigger.prepareToPlay (48000.0, 512);
    trigger.pendingVelocity.store (64);
    // pendingVelocity holds a single value, so a second press before the block replaces the first
    // and there is still one hit.
    trigger.pendingVelocity.store (64); // a second press before the block: still one hit

    const auto block = runTrigger (trigger, 512);
    EXPECT_TRUE (block.wrote);
    EXPECT_EQ (trigger.pendingVelocity.load(), -1);
    EXPECT_EQ (trigger.firstPulseOffset, 0);
    // A 1 ms pulse is 48 samples at 48 kHz, each at Kick_A's height for velocity 64.
    for (int n = 0; n < 48; ++n)
        ASSERT_NEAR (block.samples[(size_t) n], 0.2773f, 5.0e-5f) << n;
    EXPECT_EQ (countNonZero (block.samples), 48);

    EXPECT_FALSE (runTrigger (trigger, 512).wrote);
}

TEST (BaseTrigger, PulseLengthFollowsTheRate)
{
    struct Case
    {
        double rate;
        double ms;
        int samples;
    };
    // pulseLength comes from pulseLengthMs when prepareToPlay runs, so the length has to be set
    // first: 44.1 samples become 44, and 2.5 ms gives 120.
    for (auto c : { Case { 48000.0, 1.0, 48 }, Case { 44100.0, 1.0, 44 }, Case { 96000.0, 1.0, 96 }, Case { 48000.0, 2.5, 120 } })
    {
        BaseTrigger trigger;
        trigger.pulseLengthMs = c.ms;
        trigger.prepareToPlay (c.rate, 512);
        EXPECT_EQ (trigger.pulseLength, c.samples) << c.rate;
        trigger.pendingVelocity.store (127);
        EXPECT_EQ (countNonZero (runTrigger (trigger, 512).samples), c.samples) << c.rate;
    }

    BaseTrigger unprepared; // works at its initial 48 kHz
    unprepared.pendingVelocity.store (127);
    EXPECT_EQ (countNonZero (runTrigger (unprepared, 512).samples), 48);
}

TEST (BaseTrigger, PulseContinuesAcrossTheBlockEnd)
{
    BaseTrigger trigger;
    trigger.midiEnabled = true;
    trigger.prepareToPlay (48000.0, 512);

    // A note at 500 has only 12 of its 48 samples in this block; velocity 127 gives height 1.
    const auto first = runTrigger (trigger, 512, notesAt ({ { 60, 500 } }));
    EXPECT_TRUE (first.wrote);
    EXPECT_EQ (trigger.firstPulseOffset, 500);
    EXPECT_EQ (countNonZero (first.samples), 12);
    EXPECT_EQ (first.samples[499], 0.0f);
    EXPECT_EQ (first.samples[500], 1.0f);

    const auto second = runTrigger (trigger, 512);
    EXPECT_TRUE (second.wrote);
    // The other 36 samples follow in the next block, which reports -1 because no new pulse begins
    // there.
    EXPECT_EQ (trigger.firstPulseOffset, -1);
    EXPECT_EQ (countNonZero (second.samples), 36);
    EXPECT_EQ (second.samples[35], 1.0f);
    EXPECT_EQ (second.samples[36], 0.0f);

    EXPECT_FALSE (runTrigger (trigger, 512).wrote);
}

TEST (BaseTrigger, AnswersItsTwoNotesOnAnyChannel)
{
    struct Case
    {
        Voice voice;
        int note;
        int channel;
        int velocity;
        bool plays;
    };
    // Each voice answers two notes 24 apart on any channel; velocity 0 and notes outside that pair
    // play nothing.
    const Case cases[] = {
        { Voice::Kick_A, 60, 1, 100, true },   { Voice::Kick_A, 36, 16, 100, true }, { Voice::Kick_A, 61, 1, 100, false },
        { Voice::Kick_B, 61, 3, 100, true },   { Voice::Kick_B, 37, 1, 100, true },  { Voice::Crash, 77, 10, 100, true },
        { Voice::Crash, 53, 1, 100, true },    { Voice::Kick_A, 60, 1, 0, false },   { Voice::Kick_A, 84, 1, 100, false },
    };
    for (const auto& c : cases)
    {
        BaseTrigger trigger;
        trigger.midiEnabled = true;
        trigger.prepareToPlay (48000.0, 256);
        EXPECT_EQ (runTrigger (trigger, 256, notesAt ({ { c.note, 10 } }, c.velocity, c.channel), c.voice).wrote, c.plays)
            << enum_name (c.voice) << " note " << c.note;
    }

    // Other messages play nothing.
    BaseTrigger trigger;
    trigger.midiEnabled = true;
    trigger.prepareToPlay (48000.0, 256);
    juce::MidiBuffer others;
    // Note-off, controller and aftertouch messages for note 60 must not start a pulse.
    others.addEvent (juce::MidiMessage::noteOff (1, 60, (juce::uint8) 100), 0);
    others.addEvent (juce::MidiMessage::controllerEvent (1, 60, 100), 1);
    others.addEvent (juce::MidiMessage::aftertouchChange (1, 60, 100), 2);
    EXPECT_FALSE (runTrigger (trigger, 256, others).wrote);
}

TEST (BaseTrigger, WithoutMidiOnlyThePadPlays)
{
    BaseTrigger trigger;
    trigger.prepareToPlay (48000.0, 256);
    // Without midiEnabled a matching note is ignored, while a pad press still plays.
    EXPECT_FALSE (runTrigger (trigger, 256, notesAt ({ { 60, 0 } })).wrote);
    trigger.pendingVelocity.store (64);
    EXPECT_TRUE (runTrigger (trigger, 256, notesAt ({ { 60, 0 } })).wrote);
}

TEST (BaseTrigger, FifthHitInABlockTakesTheFirstHitsSlot)
{
    BaseTrigger trigger;
    trigger.midiEnabled = true;
    trigger.prepareToPlay (48000.0, 512);

    // Hits at 0, 10, 20, 30 and 40 last 48 samples each; the fifth replaces the first, so samples
    // 0 to 9 stay silent, sample 45 is covered by four pulses (4.0), and the last ends at 87.
    const auto block = runTrigger (trigger, 512, notesAt ({ { 60, 0 }, { 60, 10 }, { 60, 20 }, { 60, 30 }, { 60, 40 } }));
    EXPECT_TRUE (block.wrote);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ (block.samples[(size_t) n], 0.0f) << "the first hit was dropped";
    EXPECT_EQ (block.samples[45], 4.0f);
    EXPECT_EQ (block.samples[87], 1.0f);
    EXPECT_EQ (block.samples[88], 0.0f);
    EXPECT_EQ (trigger.firstPulseOffset, 40) << "slot order: slot 0 now holds the hit at 40";
    EXPECT_EQ (trigger.nextSlot, 3u) << "the highest slot empty after the pass";
}

TEST (BaseTrigger, ResetEmptiesSlotsButKeepsAPendingPress)
{
    BaseTrigger trigger;
    trigger.midiEnabled = true;
    trigger.prepareToPlay (48000.0, 512);
    // The note at 500 leaves 36 samples in a slot; reset must clear that but not the press stored
    // after it.
    runTrigger (trigger, 512, notesAt ({ { 60, 500 } }));
    trigger.pendingVelocity.store (64);
    trigger.reset();
    for (const auto& slot : trigger.slots)
        EXPECT_EQ (slot.remaining, 0);
    EXPECT_EQ (trigger.pendingVelocity.load(), 64);
}

TEST (SnareTrigger, PulseFollowsItsWidthParameter)
{
    vamba::TweakTimeMsParameter width { juce::ParameterID { "snare_b_pulse_width", 10000 }, "snare b pulse width",
                                        juce::NormalisableRange<float> { 0.1f, 1.0f }, 0.5f };
    dsp::SnareTrigger trigger { &width };
    trigger.prepareToPlay (48000.0, 512);

    // The width is in milliseconds: 0.5 ms is 24 samples, 1 ms is 48, and 0.1 ms (4.8 samples)
    // gives 4.
    for (auto [ms, samples] : { std::pair { 0.5f, 24 }, std::pair { 1.0f, 48 }, std::pair { 0.1f, 4 } })
    {
        test::setParameter (width, ms);
        trigger.pendingVelocity.store (127);
        EXPECT_EQ (countNonZero (runTrigger (trigger, 512, {}, Voice::Snare_B).samples), samples) << ms;
    }
    static_assert (sizeof (dsp::SnareTrigger) <= 144, "fits a voice's trigger storage");
}

// ---- humaniser -------------------------------------------------------------------------------

struct HumanizerTest : ::testing::Test
{
    // A fixed seed lets a juce::Random built with the same seed replay every draw the humanizer
    // makes.
    HumanizerTest()
    {
        humanizer.sampleRate = 48000.0f;
        humanizer.random.setSeed (dsp::DrumHumanizer::preparationSeed);
        voice.humanizer = &humanizer;
        trigger.midiEnabled = true;
        trigger.prepareToPlay (48000.0, 512);
    }

    // Declaration order builds root before params and params before humanizer, each taking a
    // pointer to the one before.
    chowdsp::ParamHolder root;
    dsp::HumanizerParams params { &root };
    dsp::DrumHumanizer humanizer { &params };
    test::TestVoiceParams voiceParams;
    test::TestModelState model;
    test::TestVoice voice { voiceParams, model, nullptr, nullptr };
    BaseTrigger trigger;
};

TEST_F (HumanizerTest, DrawsDelayThenAccentThenEachParameter)
{
    test::setParameter (*params.humanize, 1.0f);
    test::setParameter (*params.time_x, 1.0f);
    test::setParameter (*params.accent_x, 0.4f);
    test::setParameter (*params.params_x, 0.3f);

    juce::Random reference { dsp::DrumHumanizer::preparationSeed };
    const auto u1 = reference.nextFloat();
    const auto u2 = reference.nextFloat();
    // An eighth of a beat at 120 BPM is 0.0625 s: 3000 samples at 48 kHz.
    const auto expectedDelay = static_cast<int> (u1 * (48000.0f * 0.0625f) * 1.0f);
    // The accent is centred on 1 and spread by accent_x × humanize, so 0.4 keeps the height in
    // [0.8, 1.2).
    const auto expectedHeight = ((u2 - 0.5f) * 0.4f) * 1.0f + 1.0f;

    trigger.pendingVelocity.store (127);
    auto slotBefore = trigger.nextSlot;
    runTrigger (trigger, 512, {}, Voice::Kick_A, curveOn, &humanizer, &voice);
    const auto& slot = trigger.slots[slotBefore];
    // A delay shorter than the block starts the pulse in it; a longer one waits in the slot with
    // start set to what remains after this block.
    if (expectedDelay < 512)
        EXPECT_EQ (trigger.firstPulseOffset, expectedDelay);
    else
        EXPECT_EQ (slot.start, expectedDelay - 512);
    EXPECT_NEAR (slot.height, expectedHeight, 1.0e-6f);
    EXPECT_GE (slot.height, 0.8f);
    EXPECT_LT (slot.height, 1.2f);

    // Then one draw per humanised parameter, in order: level, decay, tone, width, spread.
    const auto amount = 0.3f * 0.1f * 1.0f;
    for (auto* param : { voiceParams.level.get(), voiceParams.decay.get(), voiceParams.tone.get(), voiceParams.width.get(), voiceParams.spread.get() })
        EXPECT_NEAR (param->humanize_offset.load(), (2.0f * reference.nextFloat() - 1.0f) * amount, 1.0e-7f) << param->getParameterID();
    EXPECT_EQ (voiceParams.extra->humanize_offset.load(), 0.0f) << "only five are humanised";
    EXPECT_EQ (humanizer.next(), reference.nextFloat()) << "the generator is shared and in step";
}

TEST_F (HumanizerTest, DelayedHitStartsWithinAnEighthBeat)
{
    test::setParameter (*params.humanize, 1.0f);
    test::setParameter (*params.time_x, 1.0f);

    // Each hit runs blocks until one writes, adding 512 per silent block and then the pulse's
    // offset, so the total is the delay in samples.
    for (int hit = 0; hit < 20; ++hit)
    {
        trigger.pendingVelocity.store (127);
        int samplesUntilPulse = 0;
        for (;;)
        {
            const auto block = runTrigger (trigger, 512, {}, Voice::Kick_A, curveOn, &humanizer, &voice);
            if (block.wrote)
            {
                samplesUntilPulse += trigger.firstPulseOffset;
                break;
            }
            samplesUntilPulse += 512;
        }
        EXPECT_GE (samplesUntilPulse, 0);
        EXPECT_LT (samplesUntilPulse, 3000);
        // Running one more block ends any pulse carried past the block end, so it cannot be
        // mistaken for the next hit's first pulse.
        runTrigger (trigger, 512, {}, Voice::Kick_A, curveOn, &humanizer, &voice); // let the pulse finish
    }
}

TEST_F (HumanizerTest, AmountZeroIsNeutralButStillDraws)
{
    test::setParameter (*params.humanize, 0.0f);
    // The stored offset shows that humanize 0 writes the offsets back to 0 instead of leaving
    // them.
    voiceParams.level->humanize_offset.store (0.25f);

    trigger.pendingVelocity.store (64);
    const auto block = runTrigger (trigger, 512, {}, Voice::Kick_A, curveOn, &humanizer, &voice);
    EXPECT_EQ (trigger.firstPulseOffset, 0);
    EXPECT_NEAR (block.samples[0], 0.2773f, 5.0e-5f);
    EXPECT_EQ (voiceParams.level->humanize_offset.load(), 0.0f);

    juce::Random reference { dsp::DrumHumanizer::preparationSeed };
    // The two hit draws and five parameter draws still happen at zero amount, so the generator
    // stays in step.
    for (int i = 0; i < 2 + 5; ++i)
        reference.nextFloat();
    EXPECT_EQ (humanizer.next(), reference.nextFloat());
}

TEST (DrumHumanizer, ABrokenTempoCountsAs120)
{
    dsp::DrumHumanizer humanizer;
    humanizer.sampleRate = 48000.0f;
    humanizer.tempo = 120.0;
    // At 120 BPM an eighth of a beat is 3000 samples at 48 kHz, and a draw of 0.5 gives 1500; at
    // 60 BPM it gives 3000.
    const auto at120 = humanizer.delaySamples (0.5f, 1.0f, 1.0f);
    EXPECT_EQ (at120, 1500);

    for (auto tempo : { 0.0, -90.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity() })
    {
        humanizer.tempo = tempo;
        EXPECT_EQ (humanizer.delaySamples (0.5f, 1.0f, 1.0f), at120) << tempo;
    }

    humanizer.tempo = 60.0;
    EXPECT_EQ (humanizer.delaySamples (0.5f, 1.0f, 1.0f), 3000);
}

TEST (DrumHumanizer, DelayIsLimitedBeforeItBecomesAnOffset)
{
    dsp::DrumHumanizer humanizer;
    humanizer.sampleRate = 48000.0f;
    // The delay must stay positive and leave 2^20 below the int maximum, so adding a block offset
    // to it cannot overflow.
    humanizer.tempo = 1.0e-30; // an eighth of a beat lasts longer than any int can count
    const auto delay = humanizer.delaySamples (0.99f, 1.0f, 1.0f);
    EXPECT_GT (delay, 0);
    EXPECT_LE (delay, std::numeric_limits<int>::max() - (1 << 20));

    // A NaN sample rate gives no delay at all.
    humanizer.sampleRate = std::numeric_limits<float>::quiet_NaN();
    humanizer.tempo = 120.0;
    EXPECT_EQ (humanizer.delaySamples (0.5f, 1.0f, 1.0f), 0);
}
} // namespace base_trigger_test

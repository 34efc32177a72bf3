#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "instrument/processor.h"
#include "testing/message_loop.h"
#include "testing/set_parameter.h"
#include "testing/test_signals.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/fake_play_head.h"
#include "tests/support/instrument_host.h"

// A minute of a busy session against the whole instrument, as a host runs it: the audio on a thread
// of its own with random notes on every channel and a tempo that goes wrong, a second thread
// turning random parameters to random valid values, a third one asking for state loads, and the
// message loop (which applies those loads) on the test's own thread. Bounded by the amount of audio,
// not by time; every generator is seeded, so the event streams repeat from run to run (their
// interleaving across the threads does not).
//
// What must never happen: a sample that is not finite, anywhere (the outputs, a voice's block),
// memory taken on the audio thread, or the output guard clearing a block. A voice's guard may
// still silence a block that is finite but reaches 100: valid settings taken together (the
// calibration gains of a voice and its chain at their tops, or a hat at full brightness under
// the humaniser's full accent) can drive a voice past +40 dBFS, where its guard takes over by
// design. Those blocks are counted and reported.

namespace instrument_stress_test
{
using vamba::test::InstrumentHost;

using vamba::test::sampleRate;
constexpr int blockSize = 512;
constexpr int numBlocks = (int) (61.0 * sampleRate / blockSize); // a little over 60 s

/** Tempi the transport reports, broken ones included; each holds for a while. */
const double tempi[] {
    120.0, 0.0, 174.0, std::numeric_limits<double>::quiet_NaN(), 90.0, std::numeric_limits<double>::infinity(),
    -60.0, 1.0e-9, 999.0, -std::numeric_limits<double>::infinity(), 60.0, 1.0e12,
};

/** A parameter the editing thread leaves alone: the loads put it back to its saved value, which
    tells the test that a load has been applied. */
constexpr const char* loadMarker = "duck_release";
constexpr float savedMarker = 40.0f, unloadedMarker = 500.0f;

struct AudioReport
{
    std::uint64_t allocations = 0;
    std::uint64_t nonFiniteBlocks = 0;
    std::uint64_t blocks = 0;
    float loudest = 0.0f;
};

/** The audio thread: random note-ons and note-offs on all channels and notes, now and then a
    controller, and a transport whose tempo wanders through `tempi` (sometimes with no position at
    all). Only processBlock is counted for allocations. */
AudioReport render_busy_minute (juce::AudioProcessor& processor)
{
    std::mt19937 random { 20240611u };
    vamba::test::FakePlayHead playHead;
    processor.setPlayHead (&playHead);

    juce::AudioBuffer<float> buffer { processor.getTotalNumOutputChannels(), blockSize };
    juce::MidiBuffer midi;
    midi.ensureSize (8192);

    AudioReport report;
    double quarterNotes = 0.0;
    for (int block = 0; block < numBlocks; ++block)
    {
        const auto tempo = tempi[(size_t) (block / 200) % std::size (tempi)];
        if (random() % 50 == 0)
            playHead.position = {};
        else
            playHead.position = vamba::test::transport (tempo, quarterNotes, std::floor (quarterNotes / 4.0) * 4.0, random() % 20 != 0);
        if (std::isfinite (tempo) && tempo > 0.0 && tempo < 1000.0)
            quarterNotes += blockSize / sampleRate * tempo / 60.0;

        midi.clear();
        const auto numEvents = random() % 4 == 0 ? (int) (random() % 48) : (int) (random() % 4);
        for (int e = 0; e < numEvents; ++e)
        {
            const auto channel = 1 + (int) (random() % 16);
            const auto note = (int) (random() % 128);
            const auto position = (int) (random() % blockSize);
            switch (random() % 8)
            {
                case 0:
                    midi.addEvent (juce::MidiMessage::noteOff (channel, note), position);
                    break;
                case 1:
                    midi.addEvent (juce::MidiMessage::controllerEvent (channel, (int) (random() % 128), (int) (random() % 128)), position);
                    break;
                default:
                    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (random() % 128)), position);
                    break;
            }
        }

        vamba::test::AllocationCounter counter;
        processor.processBlock (buffer, midi);
        report.allocations += counter.count();

        bool finite = true;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const auto* data = buffer.getReadPointer (ch);
            for (int n = 0; n < blockSize; ++n)
                finite = finite && std::isfinite (data[n]);
            report.loudest = std::max (report.loudest, buffer.getMagnitude (ch, 0, blockSize));
        }
        report.nonFiniteBlocks += finite ? 0 : 1;
        ++report.blocks;
    }

    processor.setPlayHead (nullptr);
    return report;
}

/** A valid value for a parameter, as the host's normalised 0..1, its ends included. */
float random_value (std::mt19937& random)
{
    switch (random() % 10)
    {
        case 0:
            return 0.0f;
        case 1:
            return 1.0f;
        default:
            return std::uniform_real_distribution<float> { 0.0f, 1.0f }(random);
    }
}

TEST (InstrumentStress, ABusyMinuteStaysFiniteTakesNoMemoryAndNeverClearsTheOutputs)
{
    InstrumentHost host;
    auto& processor = host.processor();
    ASSERT_TRUE (host.use_all_outputs());
    host.set (loadMarker, savedMarker);
    // Some voices start on further outputs; the edits move them about from there.
    for (int v = 0; v < 18; v += 3)
        host.set (vamba::test::strip_param_id (v, "bus"), (float) (1 + v % 16));

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    std::vector<juce::AudioProcessorParameter*> editable;
    for (auto* param : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param); withId == nullptr || withId->paramID != loadMarker)
            editable.push_back (param);

    host.prepare (sampleRate, blockSize);
    host.set (loadMarker, unloadedMarker);

    std::atomic<bool> running { true };
    std::atomic<int> edits { 0 }, loadsAsked { 0 };

    std::thread editor { [&]
                         {
                             std::mt19937 random { 77u };
                             while (running.load())
                             {
                                 auto* param = editable[random() % editable.size()];
                                 param->setValueNotifyingHost (random_value (random));
                                 ++edits;
                                 std::this_thread::sleep_for (std::chrono::microseconds (200));
                             }
                         } };

    std::thread loader { [&]
                         {
                             while (running.load())
                             {
                                 processor.setStateInformation (saved.getData(), (int) saved.getSize());
                                 ++loadsAsked;
                                 std::this_thread::sleep_for (std::chrono::milliseconds (150));
                             }
                         } };

    AudioReport report;
    std::atomic<bool> audioDone { false };
    const auto start = std::chrono::steady_clock::now();
    std::thread audio { [&]
                        {
                            report = render_busy_minute (processor);
                            audioDone.store (true);
                        } };

    // The message loop: the deferred loads and the parameter poll run here. Each load puts the
    // marker back to its saved value; the loop counts that and moves it away again.
    auto& marker = host.parameter (loadMarker);
    int loadsApplied = 0;
    while (! audioDone.load())
    {
        vamba::test::run_messages_for (5);
        if (std::abs (marker.convertFrom0to1 (marker.getValue()) - savedMarker) < 0.01f)
        {
            ++loadsApplied;
            vamba::test::setParameter (marker, unloadedMarker);
        }
    }

    running.store (false);
    audio.join();
    editor.join();
    loader.join();
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    // Loads still queued run on the next ticks, before the instrument goes.
    vamba::test::run_messages_for (50);

    auto& instrument = dynamic_cast<vamba::Vamba&> (processor);
    std::uint32_t voiceGuardTrips = 0, nonFiniteVoiceBlocks = 0;
    for (auto* voice : instrument.get_voices().voices)
    {
        voiceGuardTrips += voice->guardTrips.load();
        nonFiniteVoiceBlocks += voice->nonFiniteGuardTrips.load();
    }

    std::cout << "stress: " << report.blocks << " blocks (" << report.blocks * blockSize / sampleRate << " s of audio) in " << seconds
              << " s; " << edits.load() << " edits, " << loadsAsked.load() << " loads asked, " << loadsApplied << " seen applied; "
              << voiceGuardTrips << " voice blocks at the guard's level\n";

    EXPECT_EQ (report.blocks, (std::uint64_t) numBlocks);
    EXPECT_EQ (report.allocations, 0u);
    EXPECT_EQ (report.nonFiniteBlocks, 0u);
    EXPECT_EQ (nonFiniteVoiceBlocks, 0u);
    EXPECT_EQ (instrument.get_mixer().get_output_guard_trips(), 0u);
    EXPECT_GT (report.loudest, 0.01f) << "the notes were heard";
    EXPECT_GT (edits.load(), 1000);
    EXPECT_GE (loadsApplied, 1);
}

TEST (InstrumentStress, EveryVoiceHitOnAllItsNotesAtOnceStaysUnderItsGuard)
{
    // Both notes of a voice on eight channels in one sample, at full velocity: the trigger adds the
    // overlapping pulses, and a voice that takes its envelope to the fourth power must not run
    // past its guard on them.
    for (int v = 0; v < 18; ++v)
    {
        InstrumentHost host;
        host.prepare (sampleRate, blockSize);
        std::vector<vamba::test::NoteOn> notes;
        for (int channel = 1; channel <= 8; ++channel)
            for (const auto note : { 36 + v, 60 + v })
                notes.push_back ({ 700, note, 127, channel });
        const auto out = host.render ((int) (0.3 * sampleRate), { blockSize }, notes);

        const auto& voice = *dynamic_cast<vamba::Vamba&> (host.processor()).get_voices().voices[(size_t) v];
        EXPECT_EQ (voice.guardTrips.load(), 0u) << "voice " << v;
        EXPECT_GT (std::max (out.main().getMagnitude (0, 0, out.length()), out.main().getMagnitude (1, 0, out.length())), 0.1f) << "voice " << v;
    }
}

struct KnobTurn
{
    int voice;
    const char* id;
    float from, to; // normalised
};

TEST (InstrumentStress, TuningTurnedWhileAVoiceRingsLeavesItWhole)
{
    // Oscillators that keep running through a change of frequency: a turn from the top to the
    // bottom of the range is the hardest.
    constexpr KnobTurn turns[] {
        { 15, "cowbell_pitch_osc1", 1.0f, 0.0f }, { 15, "cowbell_pitch", 1.0f, 0.0f }, { 15, "cowbell_pitch_osc2", 0.0f, 1.0f },
        { 4, "hat_a_tone", 1.0f, 0.0f },          { 4, "hat_a_pitch", 1.0f, 0.0f },
    };
    for (const auto& turn : turns)
    {
        InstrumentHost host;
        auto& knob = host.parameter (turn.id);
        knob.setValueNotifyingHost (turn.from);
        host.prepare (sampleRate, blockSize);
        const vamba::test::NoteOn hit[] { { 100, 60 + turn.voice, 127 } };
        host.render (2 * blockSize, { blockSize }, hit);
        knob.setValueNotifyingHost (turn.to);
        const auto out = host.render (8 * blockSize, { blockSize });

        const auto& voice = *dynamic_cast<vamba::Vamba&> (host.processor()).get_voices().voices[(size_t) turn.voice];
        EXPECT_EQ (voice.guardTrips.load(), 0u) << turn.id;
        EXPECT_GT (out.main().getMagnitude (0, 0, out.length()), 0.0f) << turn.id << ": still ringing";
    }
}
} // namespace instrument_stress_test

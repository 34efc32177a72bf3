/*
 * Checks how MIDI notes become drum voices and names, through voice_for_note, the processor's
 * getNameForMidiNoteNumber, strike_of on raw message metadata, and the processor's note-name list.
 * Each voice v answers two notes, 60+v and 36+v, so the 18 voices cover notes 36 to 53 and 60 to
 * 77, and the list holds 36 entries. Notes in neither range, such as 35, 54, 59 and 78, have no
 * voice and no name on any channel. Only note-ons with a velocity above zero count as strikes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "instrument/processor.h"
#include "core/voice_notes.h"

namespace processor_notes_test
{
using vamba::Voice;
juce::MidiMessageMetadata metadataOf (const juce::MidiMessage& message)
{
    // The metadata points at the message's own bytes at sample position 0, so the message must
    // outlive the result.
    return { message.getRawData(), message.getRawDataSize(), 0 };
}

struct NoteCase
{
    int note;
    const char* name; // nullptr: no voice
    // -1 stands for no voice and matches the -1 the test puts in place of an empty optional.
    int voice;
};

// For example, 43 is 36+7 and so voice 7, and 72 is 60+12 and so voice 12.
constexpr NoteCase noteCases[] {
    { 36, "kick a", 0 }, { 37, "kick b", 1 }, { 43, "tom l", 7 }, { 46, "rimshot", 10 }, { 53, "crash", 17 },
    { 60, "kick a", 0 }, { 66, "hat op", 6 }, { 71, "conga l", 11 }, { 72, "conga h", 12 }, { 77, "crash", 17 },
    { 0, nullptr, -1 }, { 35, nullptr, -1 }, { 54, nullptr, -1 }, { 59, nullptr, -1 }, { 78, nullptr, -1 }, { 127, nullptr, -1 },
};

TEST (ProcessorNotes, NamesAndRoutesTheTwoNotesOfEveryVoice)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;

    for (const auto& c : noteCases)
    {
        const auto voice = vamba::voice_for_note (c.note);
        // An empty optional becomes -1 so that it can be compared with the table.
        EXPECT_EQ (voice.has_value() ? (int) *voice : -1, c.voice) << c.note;

        // The name is checked on three channels, which shows that the channel plays no part in it.
        for (const int channel : { 1, 10, 16 })
        {
            const auto name = processor.getNameForMidiNoteNumber (c.note, channel);
            if (c.name == nullptr)
            {
                EXPECT_FALSE (name.has_value()) << c.note;
            }
            else
            {
                // value_or turns a missing name into a failed comparison with readable output
                // instead of an exception from value().
                EXPECT_EQ (name.value_or ("<none>"), c.name) << c.note;
            }
        }
    }
}

TEST (ProcessorNotes, EveryVoiceAnswers60PlusVAnd36PlusV)
{
    for (size_t v = 0; v < vamba::num_voices; ++v)
    {
        // Both bases are checked for each voice, from 0 up to num_voices - 1.
        EXPECT_EQ (vamba::voice_for_note (60 + (int) v), (Voice) v);
        EXPECT_EQ (vamba::voice_for_note (36 + (int) v), (Voice) v);
    }
}

struct EventCase
{
    juce::MidiMessage message;
    std::optional<Voice> voice;
};

TEST (ProcessorNotes, OnlyNoteOnsWithVelocityPlayAVoiceOnAnyChannel)
{
    // Note 69 is 60+9 and so the clap. Velocity 1 on channel 16 still strikes. Note 59 is a real
    // note-on, but it maps to no voice.
    const EventCase cases[] {
        { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), Voice::Kick_A },
        { juce::MidiMessage::noteOn (16, 53, (juce::uint8) 1), Voice::Crash },
        { juce::MidiMessage::noteOn (7, 69, (juce::uint8) 127), Voice::Clap },
        { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), std::nullopt },     // velocity 0: a note-off
        { juce::MidiMessage::noteOff (1, 60, (juce::uint8) 64), std::nullopt },
        { juce::MidiMessage::noteOn (1, 59, (juce::uint8) 100), std::nullopt },
        { juce::MidiMessage::controllerEvent (1, 60, 100), std::nullopt },
        { juce::MidiMessage::aftertouchChange (1, 60, 100), std::nullopt },
        { juce::MidiMessage::programChange (1, 60), std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto strike = vamba::strike_of (metadataOf (c.message));
        // A message that strike_of refuses and a strike whose note has no voice both come out as
        // nullopt.
        EXPECT_EQ (strike ? vamba::voice_for_note (strike->note) : std::nullopt, c.voice) << c.message.getDescription();
    }
}

struct EntryCase
{
    uint32_t index;
    const char* name;
    int16_t key;
};

// Entry i belongs to voice i/2; even entries carry key 60+v and odd entries 36+v. For example,
// entry 21 is voice 10 at key 46.
constexpr EntryCase entryCases[] {
    { 0, "kick a", 60 }, { 1, "kick a", 36 }, { 2, "kick b", 61 }, { 3, "kick b", 37 },
    { 20, "rimshot", 70 }, { 21, "rimshot", 46 }, { 34, "crash", 77 }, { 35, "crash", 53 },
};

TEST (ProcessorNotes, NoteNameListHasTwoEntriesPerVoice)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;

    EXPECT_TRUE (processor.supportsNoteName());
    EXPECT_EQ (processor.noteNameCount(), 36u);

    for (const auto& c : entryCases)
    {
        vamba::NoteName entry;
        ASSERT_TRUE (processor.noteNameGet (c.index, &entry)) << c.index;
        EXPECT_STREQ (entry.name, c.name) << c.index;
        EXPECT_EQ (entry.key, c.key) << c.index;
        // Port and channel are -1 on every entry checked.
        EXPECT_EQ (entry.port, -1);
        EXPECT_EQ (entry.channel, -1);
    }
}

TEST (ProcessorNotes, NoteNameListHasNoEntryPastItsEnd)
{
    // 36 is the first index past the list. The largest uint32 value checks that the bound holds at
    // the top of the range.
    for (const uint32_t index : { 36u, 37u, 1000u, 0xffffffffu })
    {
        vamba::NoteName entry;
        // A sentinel key shows that a refused call leaves the entry untouched.
        entry.key = 12345;
        EXPECT_FALSE (vamba::get_note_name (index, &entry)) << index;
        EXPECT_EQ (entry.key, 12345);
        EXPECT_STREQ (entry.name, "");
    }
    // A null entry pointer is refused even at index 0, which is otherwise valid.
    EXPECT_FALSE (vamba::get_note_name (0, nullptr));
}
} // namespace processor_notes_test

/*
 * Checks the randomise-all collection against a count built separately by entries_of_randomise_all
 * from the processor's voices and state. Each test builds its own Processor_Rig, so every check
 * starts from a freshly prepared processor. One test checks that the capacity covers every entry
 * with the calibration and that collection fills exactly that many. The other hands collection
 * lists that are too short and checks that it fills them to their end and writes nothing beyond.
 */
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "core/randomise_all.h"
#include "core/randomiser.h"
#include "instrument/processor.h"
#include "tests/core/randomise_all_entries.h"

namespace vamba::test
{
namespace randomise_all_test
{
    /** A processor prepared at 48 kHz, with the message manager its parameters need. */
    struct Processor_Rig
    {
        Processor_Rig() { processor.prepareToPlay (48000.0, 512); }
        ~Processor_Rig() { processor.releaseResources(); }

        // Declared before the processor so the message manager is constructed first and destroyed
        // last, around the processor's whole lifetime.
        juce::ScopedJuceInitialiser_GUI message_manager;
        Vamba processor;
    };

TEST (RandomiseAll, TheListHasRoomForEveryEntryWithTheCalibration)
{
    Processor_Rig rig;
    const auto needed = entries_of_randomise_all (rig.processor, true);
    EXPECT_GE (state::randomise_all_capacity ((size_t) rig.processor.getParameters().size(), rig.processor.get_voices()), needed);

    // The list is sized to the capacity itself rather than to the needed count, so the true return
    // shows the entries fit in the room the capacity gives.
    std::vector<state::Random_Param> list (state::randomise_all_capacity ((size_t) rig.processor.getParameters().size(), rig.processor.get_voices()));
    size_t count = 0;
    EXPECT_TRUE (state::collect_randomise_all (list, count, rig.processor.get_voices(), rig.processor.getState(), true));
    EXPECT_EQ (count, needed);
}

TEST (RandomiseAll, AListTooShortStopsAtItsEnd)
{
    Processor_Rig rig;
    chowdsp::FloatParameter* untouched = nullptr;
    struct Case
    {
        size_t room;
        bool calibration;
    };
    // Every room here is expected to be smaller than what collection needs. A room of 0 checks
    // that an empty span takes no entry at all.
    const Case cases[] { { 0, false }, { 7, false }, { 179, false }, { 181, true }, { 400, true } };
    for (const auto& c : cases)
    {
        // The list's room, then a guard that nothing may write.
        std::vector<state::Random_Param> memory (c.room + 16, state::Random_Param { untouched, true });
        size_t count = 0;
        EXPECT_FALSE (state::collect_randomise_all (std::span { memory.data(), c.room }, count, rig.processor.get_voices(), rig.processor.getState(), c.calibration)) << c.room;
        EXPECT_EQ (count, c.room);
        for (size_t i = c.room; i < memory.size(); ++i)
        {
            EXPECT_EQ (memory[i].param, untouched) << c.room << " entry " << i;
            EXPECT_TRUE (memory[i].calibration) << c.room << " entry " << i;
        }
    }
}
} // namespace randomise_all_test
} // namespace vamba::test

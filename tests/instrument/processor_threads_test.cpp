/*
 * Counts the process's threads through /proc/self/task, so it runs only where that directory
 * exists, as on Linux. The first test builds and destroys processors in a row and requires the
 * thread count to return to its baseline each time. The second writes a preset, moves a pan
 * parameter away, and asks for preset loads from a separate thread. An existing file is accepted
 * and a missing one refused, but nothing changes until the message loop runs the queued load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "instrument/processor.h"
#include "presets/preset_file.h"
#include "testing/message_loop.h"
#include "testing/set_parameter.h"

namespace processor_threads_test
{
/** The threads this process runs now. */
size_t thread_count()
{
    size_t count = 0;
    // Each entry in /proc/self/task is one thread of this process.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator ("/proc/self/task"))
        ++count;
    return count;
}

TEST (ProcessorThreads, BuiltAndDestroyedInARowLeavesNoThreadBehind)
{
    const juce::ScopedJuceInitialiser_GUI messageManager;
    // The first processor brings up what lives for the whole process (the framework's timer thread).
    std::make_unique<vamba::Vamba>().reset();
    // The baseline is taken after the first processor, so threads meant to last for the whole
    // process are not counted as left behind.
    const auto threadsBefore = thread_count();

    for (int i = 0; i < 5; ++i)
    {
        std::make_unique<vamba::Vamba>().reset();
        EXPECT_EQ (thread_count(), threadsBefore) << "after processor " << i;
    }
}

TEST (ProcessorThreads, APresetLoadFromAnotherThreadRunsOnTheMessageThread)
{
    const juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    auto& state = processor.getState();
    auto& pan = *state.params.drum_voices.kick_a.mixer.pan;

    vamba::test::setParameter (pan, 0.5f);
    // The preset is written to the system temp directory.
    const auto preset = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("from host.orvelo");
    ASSERT_TRUE (vamba::presets::write_preset_file (preset, vamba::presets::make_preset_document (state, "from host")));
    // The pan is moved after saving, so a later load shows up as a return to 0.5.
    vamba::test::setParameter (pan, -0.5f);

    // Reads the "name" field of the preset state, giving an empty string when it is absent.
    const auto name = [&] { return state.nonParams.preset_state.get().value ("name", std::string {}); };
    const auto nameBefore = name();
    ASSERT_NE (nameBefore, "from host");

    bool answer = false, missingAnswer = true;
    std::thread host { [&] {
        // A missing file is refused at once, on the calling thread.
        answer = processor.presetLoadFromLocation (0, preset.getFullPathName().toRawUTF8(), nullptr);
        missingAnswer = processor.presetLoadFromLocation (0, "/no/such/file.orvelo", nullptr);
    } };
    // Joining ensures both answers are written before they are read.
    host.join();

    // The host's thread only queued the load: nothing changed yet.
    EXPECT_TRUE (answer);
    EXPECT_FALSE (missingAnswer);
    EXPECT_EQ (name(), nameBefore);
    EXPECT_FLOAT_EQ (pan.get(), -0.5f);

    // The message thread's next deferred-action tick loads it.
    vamba::test::run_messages_until ([&] { return name() == "from host"; });
    EXPECT_EQ (name(), "from host");
    EXPECT_FLOAT_EQ (pan.get(), 0.5f);
    // A freshly loaded preset is not marked as edited.
    EXPECT_FALSE (state.nonParams.preset_dirty_state.get());
}
} // namespace processor_threads_test

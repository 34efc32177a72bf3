#include <gtest/gtest.h>

#include "instrument/processor.h"
#include "presets/preset_file.h"
#include "presets/preset_startup.h"
#include "testing/set_parameter.h"
#include "tests/core/hostile_files.h"
#include "tests/presets/preset_state_fixture.h"

namespace preset_startup_test
{
using vamba::test::setParameter;
struct PresetStartupTest : vamba::test::PresetStateTest
{
    vamba::presets::PresetDatabase database;

    std::string loaded_name() { return state().nonParams.preset_state.get().value ("name", std::string {}); }
};

TEST_F (PresetStartupTest, FreshMachineLoadsTheInitialPresetAndHasNoDefault)
{
    ASSERT_TRUE (vamba::presets::write_missing_initial_preset (state().params));

    vamba::test::CapturedLog log;
    vamba::presets::initializePresets (database, state());

    EXPECT_EQ (loaded_name(), "INIT");
    EXPECT_FALSE (state().nonParams.preset_dirty_state.get());
    EXPECT_EQ (std::count_if (log.lines.begin(), log.lines.end(), [] (const std::string& l) { return l.find ("No default preset") != std::string::npos; }), 1);
    EXPECT_FALSE (log.contains ("Loading default preset"));

    setParameter (*state().params.drum_voices.kick_a.mixer.pan, 0.5f); // the listeners are in place
    EXPECT_TRUE (state().nonParams.preset_dirty_state.get());
}

TEST_F (PresetStartupTest, DefaultPresetIsTheFirstFactoryFileIgnoringCase)
{
    const auto factory = root().getChildFile ("Factory");
    write_preset (factory, "B.orvelo", "B");
    const auto a = write_preset (factory, "a.orvelo", "a");
    write_preset (factory.getChildFile ("sub"), "0.orvelo", "nested");

    vamba::test::CapturedLog log;
    vamba::presets::initializePresets (database, state());

    EXPECT_TRUE (log.contains ("WARNING: INIT preset is missing!"));
    EXPECT_TRUE (log.contains ("Loading default preset: " + a.getFullPathName().toStdString()));
    EXPECT_EQ (loaded_name(), "a");
    EXPECT_FALSE (log.contains ("No default preset"));
}

TEST_F (PresetStartupTest, AStoredStateToFollowLeavesTheDefaultPresetAlone)
{
    ASSERT_TRUE (vamba::presets::write_missing_initial_preset (state().params));
    write_preset (root().getChildFile ("Factory"), "a.orvelo", "a");

    vamba::presets::set_stored_state_follows (true);
    vamba::test::CapturedLog log;
    vamba::presets::initializePresets (database, state());
    vamba::presets::set_stored_state_follows (false);

    // The initial preset stands until the stored state replaces it; the listeners are in place.
    EXPECT_EQ (loaded_name(), "INIT");
    EXPECT_FALSE (log.contains ("Loading default preset"));
    EXPECT_FALSE (log.contains ("Successfully loaded preset: a"));
    setParameter (*state().params.drum_voices.kick_a.mixer.pan, 0.5f);
    EXPECT_TRUE (state().nonParams.preset_dirty_state.get());
}

TEST_F (PresetStartupTest, EmptyFactoryLoadsNothing)
{
    root().getChildFile ("Factory").createDirectory();
    const auto before = state().nonParams.preset_state.get();
    vamba::test::CapturedLog log;
    vamba::presets::initializePresets (database, state());
    EXPECT_FALSE (log.contains ("Loading default preset"));
    EXPECT_EQ (state().nonParams.preset_state.get(), before);
}

TEST_F (PresetStartupTest, ProcessorStartsOnAFreshHomeWithItsOwnPresets)
{
    owned.reset();
    root().deleteRecursively();
    settings().deleteRecursively();

    vamba::Vamba instrument;
    EXPECT_TRUE (settings().getChildFile ("INIT.orvelo").existsAsFile());
    // The start writes the factory pack too and plays its first preset (see factory_content_test).
    EXPECT_TRUE (root().getChildFile ("Factory").isDirectory());

    const auto preset = write_preset (root().getChildFile ("Host"), "h.orvelo", "from host");
    EXPECT_TRUE (instrument.presetLoadFromLocation (0, preset.getFullPathName().toRawUTF8(), nullptr));
    EXPECT_EQ (instrument.getState().nonParams.preset_state.get().value ("name", std::string {}), "from host");
    EXPECT_FALSE (instrument.presetLoadFromLocation (0, root().getChildFile ("none.orvelo").getFullPathName().toRawUTF8(), nullptr));
    EXPECT_FALSE (instrument.presetLoadFromLocation (1, preset.getFullPathName().toRawUTF8(), nullptr));
}

TEST_F (PresetStartupTest, HostileFilesNeitherStallNorCrashTheProcessor)
{
    // Each case on a fresh home, the processor built as a host builds it; a regression that
    // blocks on a FIFO is freed by the watchdog and fails, one that reads a device whole runs
    // into the memory ceiling.
    const vamba::test::MemoryCeiling ceiling;
    owned.reset();
    enum class Thing
    {
        fifo,
        zero,
        random
    };
    struct Where
    {
        juce::File file;
        const char* description;
    };
    const Where places[] {
        { settings().getChildFile ("INIT.orvelo"), "initial preset" },
        { settings().getChildFile ("custom_tags/presets_metadata.json"), "metadata" },
        { root().getChildFile ("Factory/A.orvelo"), "default preset" },
        { root().getChildFile ("Mine/x.orvelo"), "user preset" },
        { settings().getChildFile ("thumbnails/_DEFAULT.png"), "default image" },
        { settings().getChildFile ("thumbnails/Mine.png"), "pack image" },
    };
    for (const auto& [file, description] : places)
    {
        for (const auto thing : { Thing::fifo, Thing::zero, Thing::random })
        {
            SetUp();
            owned.reset();
            // Before every factory preset the start writes, after the hostile "A.orvelo".
            write_preset (root().getChildFile ("Factory"), "AA.orvelo", "default");
            root().getChildFile ("Mine").createDirectory();
            file.getParentDirectory().createDirectory();
            if (thing == Thing::fifo)
                vamba::test::make_fifo (file);
            else
                vamba::test::link_to (file, thing == Thing::zero ? "/dev/zero" : "/dev/urandom");
            const vamba::test::FifoWatchdog watchdog { file };

            {
                vamba::Vamba instrument;
                const auto loaded = instrument.getState().nonParams.preset_state.get().value ("name", std::string {});
                EXPECT_EQ (loaded, "default") << description << " " << (int) thing;
            }
            EXPECT_FALSE (watchdog.hadToUnblock()) << description << " " << (int) thing;
        }
    }
}
} // namespace preset_startup_test

/*
 * Checks that file reads refuse anything other than a regular file no larger than a byte cap, and
 * never block while doing so. It also checks that the JSON loader, the initial preset and the
 * global settings report that refusal. The `standings` table pairs each kind of path that `put`
 * can create with the reason its read must fail, or with an empty reason when the read must
 * succeed. Each read runs under a `FifoWatchdog`, and the test asserts the watchdog never had to
 * unblock it, since opening a FIFO for reading can wait for a writer.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/extra_state.h"
#include "core/file_limits.h"
#include "core/global_state.h"
#include "core/json_utils.h"
#include "core/regular_file.h"
#include "platform/folders.h"
#include "tests/core/hostile_files.h"
#include "tests/core/state_test_helpers.h"
#include "tests/support/temp_folder.h"

namespace regular_file_test
{
using vamba::test::TempFolder;

// Kinds of path to read: special files, links to endless devices, a folder, nothing at all, and
// regular files just over and exactly at the cap.
enum class Standing
{
    fifo,
    linkToZero,
    linkToRandom,
    folder,
    missing,
    tooLarge,
    atTheCap,
};

struct StandingCase
{
    Standing what;
    const char* reason; // empty: read
};

// The cap is small so the size cases stay cheap: `tooLarge` writes 1001 bytes and `atTheCap`
// writes 1000, which pins the limit as inclusive.
constexpr int64_t cap = 1000;

// The "larger than" reason repeats the cap's value in text, so it must change together with `cap`.
const StandingCase standings[] {
    { Standing::fifo, "is not a regular file" },        { Standing::linkToZero, "is not a regular file" },
    { Standing::linkToRandom, "is not a regular file" }, { Standing::folder, "is not a regular file" },
    { Standing::missing, "cannot be read" },              { Standing::tooLarge, "is larger than 1000 bytes" },
    { Standing::atTheCap, "" },
};

// Creates the path kind in `what` at `file`; `missing` leaves the path absent. An ASSERT inside
// this void helper ends only the helper, not the calling test.
void put (const juce::File& file, Standing what)
{
    switch (what)
    {
        case Standing::fifo: vamba::test::make_fifo (file); break;
        case Standing::linkToZero: vamba::test::link_to (file, "/dev/zero"); break;
        case Standing::linkToRandom: vamba::test::link_to (file, "/dev/urandom"); break;
        case Standing::folder: ASSERT_TRUE (file.createDirectory()); break;
        case Standing::missing: break;
        // Spaces are single-byte text, so the file size equals the string length, here cap + 1.
        case Standing::tooLarge: ASSERT_TRUE (file.replaceWithText (std::string (cap + 1, ' '))); break;
        case Standing::atTheCap: ASSERT_TRUE (file.replaceWithText (std::string (cap, ' '))); break;
    }
}

// Runs every row of the table against a fresh file, checking the result message, the bytes read
// and that no read blocked.
TEST (RegularFile, ReadsOnlyRegularFilesWithinTheCapAndNeverBlocks)
{
    const vamba::test::MemoryCeiling ceiling;
    TempFolder temp { "regular-file" };
    for (const auto& [what, reason] : standings)
    {
        // The file name carries the enum's integer, so no case reuses a path left by an earlier
        // one.
        const auto file = temp.folder.getChildFile ("f" + juce::String ((int) what));
        put (file, what);
        const vamba::test::FifoWatchdog watchdog { file };

        juce::MemoryBlock contents;
        const auto result = vamba::read_regular_file (file, cap, contents);

        EXPECT_FALSE (watchdog.hadToUnblock()) << (int) what;
        // An empty reason marks the one case that must read: exactly cap bytes come back.
        if (*reason == 0)
        {
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (contents.getSize(), (size_t) cap);
        }
        else
        {
            // The message must start with the full path, a space and the reason; anything after
            // that is allowed.
            EXPECT_TRUE (result.getErrorMessage().startsWith (file.getFullPathName() + " " + reason)) << result.getErrorMessage();
            // On failure the output block stays empty, so a caller never receives part of a
            // refused file.
            EXPECT_TRUE (contents.isEmpty()) << (int) what;
        }
    }
}

// The JSON loader must throw `std::runtime_error` for a FIFO, with exactly the path and reason as
// its message; returning at all counts as a failure.
TEST (RegularFile, JsonFilesAreRefusedWithTheReason)
{
    TempFolder temp { "regular-file" };
    const auto fifo = temp.folder.getChildFile ("settings.json");
    vamba::test::make_fifo (fifo);
    const vamba::test::FifoWatchdog watchdog { fifo };

    try
    {
        (void) chowdsp::JSONUtils::fromFile (fifo, cap);
        ADD_FAILURE() << "a FIFO was parsed";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ (std::string (e.what()), fifo.getFullPathName().toStdString() + " is not a regular file");
    }
    EXPECT_FALSE (watchdog.hadToUnblock());
}

// For each hostile kind, both the initial preset and the global settings file are replaced by it.
// The preset read must then yield null JSON, and the settings load must log the refusal instead of
// throwing.
TEST (RegularFile, HostileInitialPresetAndSettingsFilesReadAsUnreadable)
{
    const vamba::test::MemoryCeiling ceiling;
    const auto folder = vamba::folders::settings_folder();
    for (const auto what : { Standing::fifo, Standing::linkToZero, Standing::linkToRandom })
    {
        // The settings folder is wiped and recreated for each kind, so a file from the previous
        // kind cannot be read in its place.
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        const auto initial = folder.getChildFile ("INIT.orvelo");
        const auto settingsFile = vamba::state::Global_State::get_save_file();
        put (initial, what);
        put (settingsFile, what);
        const vamba::test::FifoWatchdog initialWatchdog { initial }, settingsWatchdog { settingsFile };

        EXPECT_TRUE (vamba::state::ExtraState::readInitialPreset().is_null()) << (int) what;

        vamba::test::CapturedLog log;
        vamba::state::Global_State settings;
        vamba::state::load_global_state (settings);
        EXPECT_TRUE (log.contains ("Unable to load global state! Error: " + settingsFile.getFullPathName().toStdString() + " is not a regular file")) << (int) what;

        EXPECT_FALSE (initialWatchdog.hadToUnblock()) << (int) what;
        EXPECT_FALSE (settingsWatchdog.hadToUnblock()) << (int) what;
    }
    // Removes the folder so later tests do not find the last hostile files.
    folder.deleteRecursively();
}

// A preset that is valid JSON but over `preset_bytes` must read as null. The same name with only
// the JSON then reads back, which shows size alone caused the refusal.
TEST (RegularFile, AnInitialPresetOverItsCapIsNotRead)
{
    const auto folder = vamba::folders::settings_folder();
    ASSERT_TRUE (folder.createDirectory());
    // Valid JSON, padded past the cap.
    const std::string padded = "{\"name\": \"INIT\"}" + std::string ((size_t) vamba::file_limits::preset_bytes, ' ');
    ASSERT_TRUE (folder.getChildFile ("INIT.orvelo").replaceWithText (padded));
    EXPECT_TRUE (vamba::state::ExtraState::readInitialPreset().is_null());

    ASSERT_TRUE (folder.getChildFile ("INIT.orvelo").replaceWithText ("{\"name\": \"INIT\"}"));
    EXPECT_EQ (vamba::state::ExtraState::readInitialPreset(), (nlohmann::json { { "name", "INIT" } }));
    folder.deleteRecursively();
}
} // namespace regular_file_test

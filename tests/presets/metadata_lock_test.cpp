#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "core/json_utils.h"
#include "presets/metadata_lock.h"
#include "presets/preset_database.h"
#include "presets/preset_metadata.h"
#include "tests/core/state_test_helpers.h"
#include "tests/presets/pack_test_fixture.h"

namespace metadata_lock_test
{
using vamba::presets::PresetColourTag;
using vamba::presets::PresetDatabase;

constexpr int presetsPerWindow = 40;

nlohmann::json on_disk()
{
    juce::FileInputStream stream (vamba::presets::preset_metadata_file());
    return stream.openedOk() ? chowdsp::JSONUtils::fromInputStream (stream) : nlohmann::json::object();
}

/** Two packs, one per window: "A" with presets a0.., "B" with b0.. */
struct MetadataLock : vamba::test::PackTest
{
    void SetUp() override
    {
        PackTest::SetUp();
        for (const auto* pack : { "A", "B" })
            for (int i = 0; i < presetsPerWindow; ++i)
            {
                const auto name = juce::String (pack).toLowerCase() + juce::String (i);
                write_preset (root().getChildFile (pack), name + ".orvelo", name.toStdString());
            }
        browser.rescan_now();
    }

    /** Another window of the program: its own catalogue, tagging every preset of its pack one by
        one once the start pipe closes, each tag written as it is set. Ends with 0 when every
        write went through. */
    static pid_t start_window (const char* pack, PresetColourTag colour, const int (&startPipe)[2])
    {
        const auto child = ::fork();
        if (child != 0)
            return child;

        PresetDatabase database;
        database.load_from_directory (root());
        // The pipe ends when every copy of its writing end is closed: this one too.
        ::close (startPipe[1]);
        char go = 0;
        (void) ::read (startPipe[0], &go, 1);
        for (auto& record : database.packs)
        {
            if (record.name != pack)
                continue;
            for (auto& preset : record.presets)
            {
                preset.colour = colour;
                database.preset_info_changed (preset);
            }
        }
        ::_exit (0);
    }
};

TEST_F (MetadataLock, TwoWindowsWritingTagsAtOnceLoseNone)
{
    int startPipe[2];
    ASSERT_EQ (::pipe (startPipe), 0);
    const auto first = start_window ("A", PresetColourTag::red, startPipe);
    const auto second = start_window ("B", PresetColourTag::yellow, startPipe);
    ASSERT_GT (first, 0);
    ASSERT_GT (second, 0);
    // Both start at once.
    ::close (startPipe[1]);
    for (const auto child : { first, second })
    {
        int status = 0;
        ASSERT_EQ (::waitpid (child, &status, 0), child);
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    }
    ::close (startPipe[0]);

    const auto document = on_disk();
    int missing = 0;
    for (const auto& [pack, colour] : { std::pair { "A", "red" }, std::pair { "B", "yellow" } })
        for (int i = 0; i < presetsPerWindow; ++i)
        {
            const auto name = juce::String (pack).toLowerCase() + juce::String (i);
            const auto path = root().getChildFile (pack).getChildFile (name + ".orvelo").getFullPathName().toStdString();
            const auto stored = document.contains (path) ? document.at (path).value ("colour_tag", "") : std::string();
            if (stored != colour)
                ++missing;
            EXPECT_EQ (stored, colour) << path;
        }
    EXPECT_EQ (missing, 0);
}

TEST_F (MetadataLock, ALockThatCantBeTakenLeavesTheWriteUnlockedAndSaysSo)
{
    // A folder where the lock file should be: it can't be opened for the lock.
    const auto lockFile = vamba::presets::MetadataWriteLock::lock_file_for (vamba::presets::preset_metadata_file());
    lockFile.deleteFile();
    ASSERT_TRUE (lockFile.createDirectory());

    vamba::test::CapturedLog log;
    auto& preset = browser.database.packs[1].presets[0];
    preset.colour = PresetColourTag::orange;
    browser.database.preset_info_changed (preset);

    EXPECT_TRUE (log.contains ("Preset metadata written without its lock: a folder stands where the file should be: " + lockFile.getFullPathName().toStdString()));
    const auto path = std::string (preset.path);
    ASSERT_TRUE (on_disk().contains (path));
    EXPECT_EQ (on_disk().at (path).value ("colour_tag", ""), "orange");
}
} // namespace metadata_lock_test

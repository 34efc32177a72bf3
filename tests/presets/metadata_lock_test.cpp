#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include "core/json_utils.h"
#include "platform/file_errors.h"
#include "presets/metadata_lock.h"
#include "presets/preset_database.h"
#include "presets/preset_metadata.h"
#include "tests/core/state_test_helpers.h"
#include "tests/presets/held_metadata_lock.h"
#include "tests/presets/pack_test_fixture.h"
#include "tests/support/system_call_stand_ins.h"

namespace metadata_lock_test
{
using vamba::presets::PresetColourTag;
using vamba::presets::PresetDatabase;

// Each window makes this many separate locked writes, so the two windows' writes get many chances
// to overlap.
constexpr int presetsPerWindow = 40;

// A metadata file that is missing or cannot be opened reads as an empty object, so every lookup
// then finds nothing.
nlohmann::json on_disk()
{
    juce::FileInputStream stream (vamba::presets::preset_metadata_file());
    return stream.openedOk() ? chowdsp::JSONUtils::fromInputStream (stream) : nlohmann::json::object();
}

/** Two packs, one per window: "A" with presets a0.., "B" with b0.. */
struct MetadataLock : vamba::test::PackTest
{
    // Makes A/a0..a39 and B/b0..b39, then rescans so the browser's database sees them before any
    // test runs.
    void SetUp() override
    {
        PackTest::SetUp();
        for (const auto* pack : { "A", "B" })
            for (int i = 0; i < presetsPerWindow; ++i)
            {
                // For example, pack "A" and i = 7 give "a7", written as "a7.orvelo".
                const auto name = juce::String (pack).toLowerCase() + juce::String (i);
                write_preset (root().getChildFile (pack), name + ".orvelo", name.toStdString());
            }
        browser.rescan_now();
    }

    /** Another window of the program: its own catalogue, tagging every preset of its pack one by
        one once the start pipe closes, each tag written as it is set. */
    static pid_t start_window (const char* pack, PresetColourTag colour, const int (&startPipe)[2])
    {
        // In the parent this returns the child's pid (or -1 on failure); only the child goes on
        // below.
        const auto child = ::fork();
        if (child != 0)
            return child;

        // The catalogue is loaded before waiting on the pipe, so both children begin tagging
        // together rather than one finishing its load first.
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
                // Tried again while the other window holds the lock, as a window's later tries do
                // (this copy of the process has no message loop to make them).
                preset.colour = colour;
                // A write refused because the other window holds the lock is retried every
                // millisecond until it is not waits_for_lock. Any other result moves on to the
                // next preset.
                while (vamba::presets::save_preset_metadata (database) == vamba::presets::MetadataWrite::waits_for_lock)
                    ::usleep (1000);
            }
        }
        ::_exit (0);
    }
};

// Both windows tag their own 40 presets, each reading and writing the whole metadata file. Every
// one of the 80 tags must be on disk at the end.
TEST_F (MetadataLock, TwoWindowsWritingTagsAtOnceLoseNone)
{
    int startPipe[2];
    ASSERT_EQ (::pipe (startPipe), 0);
    // Both children inherit both pipe ends. Each child closes its own copy of the write end
    // itself.
    const auto first = start_window ("A", PresetColourTag::red, startPipe);
    const auto second = start_window ("B", PresetColourTag::yellow, startPipe);
    ASSERT_GT (first, 0);
    ASSERT_GT (second, 0);
    // Both start at once.
    ::close (startPipe[1]);
    for (const auto child : { first, second })
    {
        int status = 0;
        // A status of 0 means the child reached _exit(0) after its whole loop, and was not ended
        // by a signal.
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
            // A preset with no entry, or no colour_tag, reads as "" and counts as missing.
            const auto stored = document.contains (path) ? document.at (path).value ("colour_tag", "") : std::string();
            if (stored != colour)
                ++missing;
            EXPECT_EQ (stored, colour) << path;
        }
    // The total tells at a glance how many tags were lost, beside the per-path failures above.
    EXPECT_EQ (missing, 0);
}

/** The lock file's place as the test leaves it: a folder, a link (to a file, or to nowhere), a FIFO. */
enum class LockPlace
{
    // A directory at the lock file's path.
    folder,
    // A symbolic link to an existing text file.
    link_to_file,
    // A symbolic link whose target is not there.
    dangling_link,
    // A named pipe at the lock file's path.
    fifo,
};

// How the lock file's place is spoiled, and the reason text the log line must carry.
struct UnusableLockCase
{
    LockPlace place;
    const char* reason;
};

// Both kinds of link share one reason, so the lock is refused for being a link whether or not its
// target exists.
constexpr UnusableLockCase unusableLocks[] = {
    { LockPlace::folder, "a folder stands where the file should be" },
    { LockPlace::link_to_file, "a link stands where the lock file should be" },
    { LockPlace::dangling_link, "a link stands where the lock file should be" },
    { LockPlace::fifo, "the lock file is not a regular file" },
};

// The colour_tag stored on disk for this preset's path, or "" when the file holds none.
std::string colour_on_disk (const PresetDatabase::PresetInfo& preset)
{
    const auto document = on_disk();
    const auto path = std::string (preset.path);
    return document.contains (path) ? document.at (path).value ("colour_tag", "") : std::string();
}

// Counts log lines containing `text` anywhere, so a message logged twice shows up as 2.
size_t lines_with (const vamba::test::CapturedLog& log, const std::string& text)
{
    return (size_t) std::count_if (log.lines.begin(), log.lines.end(), [&] (const std::string& line) { return line.find (text) != std::string::npos; });
}

TEST_F (MetadataLock, ALockFileThatCantServeKeepsTheEditsWaitingAndSaysSoOnce)
{
    // The lock file's path is derived from the metadata file's path.
    const auto lockFile = vamba::presets::MetadataWriteLock::lock_file_for (vamba::presets::preset_metadata_file());
    const auto lockPath = lockFile.getFullPathName().toStdString();
    // A link's target, kept in the settings folder, so the test can check it is neither made nor
    // changed.
    const auto target = settings().getChildFile ("elsewhere.txt");
    for (const auto& c : unusableLocks)
    {
        // Clears whatever the last case left at the lock path, including a folder.
        lockFile.deleteRecursively();
        target.deleteFile();
        switch (c.place)
        {
            case LockPlace::folder: ASSERT_TRUE (lockFile.createDirectory()); break;
            case LockPlace::link_to_file:
                ASSERT_TRUE (target.replaceWithText ("not a lock"));
                ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), lockPath.c_str()), 0);
                break;
            case LockPlace::dangling_link: ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), lockPath.c_str()), 0); break;
            case LockPlace::fifo: ASSERT_EQ (::mkfifo (lockPath.c_str(), 0644), 0); break;
        }
        struct stat placed {};
        // lstat records the entry itself, not what a link points to, so a link's own inode is what
        // gets compared later.
        ASSERT_EQ (::lstat (lockPath.c_str(), &placed), 0);

        PresetDatabase database;
        database.load_from_directory (root());
        auto& first = database.packs[1].presets[0];
        auto& second = database.packs[1].presets[1];
        {
            // The log is scoped to these two edits, so the count checks one message for two
            // refused writes.
            vamba::test::CapturedLog log;
            first.colour = PresetColourTag::orange;
            // Each preset_info_changed tries a write at once; both fail here because the lock's
            // place cannot serve.
            database.preset_info_changed (first);
            second.colour = PresetColourTag::yellow;
            database.preset_info_changed (second);

            EXPECT_EQ (lines_with (log, std::string ("Preset metadata not written, its lock can't be taken: ") + c.reason + ": " + lockPath), 1u) << c.reason;
            // Neither edit reaches the disk; the stored colour stays grey.
            EXPECT_EQ (colour_on_disk (first), "grey") << c.reason;
            EXPECT_EQ (colour_on_disk (second), "grey") << c.reason;
        }

        // Left where and what it was; a link's target neither made nor touched.
        struct stat after {};
        ASSERT_EQ (::lstat (lockPath.c_str(), &after), 0) << c.reason;
        // The same inode and file type mean the entry was neither replaced nor removed.
        EXPECT_EQ (after.st_ino, placed.st_ino) << c.reason;
        EXPECT_EQ (after.st_mode & S_IFMT, placed.st_mode & S_IFMT) << c.reason;
        if (c.place == LockPlace::link_to_file)
        {
            EXPECT_EQ (target.loadFileAsString(), "not a lock");
        }
        if (c.place == LockPlace::dangling_link)
        {
            EXPECT_FALSE (target.exists());
        }

        // Once a lock file can serve, the next write carries every waiting edit.
        ASSERT_TRUE (lockFile.deleteRecursively());
        auto& third = database.packs[1].presets[2];
        third.colour = PresetColourTag::red;
        // This one write must also carry the two edits still waiting from above.
        database.preset_info_changed (third);
        EXPECT_EQ (colour_on_disk (first), "orange") << c.reason;
        EXPECT_EQ (colour_on_disk (second), "yellow") << c.reason;
        EXPECT_EQ (colour_on_disk (third), "red") << c.reason;
        // Puts all three back to grey on disk, so the next case starts from the same state.
        for (auto* preset : { &first, &second, &third })
        {
            preset->colour = PresetColourTag::grey;
            database.preset_info_changed (*preset);
        }
    }
}

/** The error every flock of this process fails with while a ForcedFlockError lives, as a file
    system without locks answers. */
std::atomic<int> forced_flock_error { 0 };

// Stands in for flock: it sets errno to the forced value and fails, like a file system that has no
// locks.
int failing_flock (int, int)
{
    errno = forced_flock_error.load();
    return -1;
}

struct ForcedFlockError
{
    explicit ForcedFlockError (int errorNumber) : error (forced_flock_error, errorNumber), flocks (failing_flock) {}
    vamba::test::Scoped_Exchange<int> error;
    vamba::test::ScopedFlockStandIn flocks;
};

// ENOLCK, EOPNOTSUPP and EINVAL each mean the file system cannot lock. Writes must then go ahead
// unlocked, with the warning logged once per database.
TEST_F (MetadataLock, AFileSystemWithoutLocksIsWrittenUnlockedWithOneWarning)
{
    const auto lockPath = vamba::presets::MetadataWriteLock::lock_file_for (vamba::presets::preset_metadata_file()).getFullPathName().toStdString();
    for (const auto error : { ENOLCK, EOPNOTSUPP, EINVAL })
    {
        PresetDatabase database;
        database.load_from_directory (root());
        auto& first = database.packs[1].presets[0];
        auto& second = database.packs[1].presets[1];
        vamba::test::CapturedLog log;
        {
            // The block ends before the checks, so the reset writes at the bottom use the real
            // flock.
            const ForcedFlockError noLocks { error };
            first.colour = PresetColourTag::red;
            database.preset_info_changed (first);
            second.colour = PresetColourTag::orange;
            database.preset_info_changed (second);
        }
        EXPECT_EQ (colour_on_disk (first), "red") << error;
        EXPECT_EQ (colour_on_disk (second), "orange") << error;
        // The expected line carries the same reason text file_errors gives for that errno.
        const auto warning = "Preset metadata written without its lock: " + vamba::file_errors::reason_for (error).toStdString() + ": " + lockPath;
        EXPECT_EQ (lines_with (log, warning), 1u) << error;
        // Back to grey, so the next errno starts from the same disk state.
        for (auto* preset : { &first, &second })
        {
            preset->colour = PresetColourTag::grey;
            database.preset_info_changed (*preset);
        }
    }
}

/** Pumps the message loop until `done` holds, for at most ten seconds. */
template <typename Done>
bool run_loop_until (Done&& done)
{
    // 200 rounds of at most 50 ms each bound the wait to about ten seconds. done is checked before
    // every round.
    for (int i = 0; i < 200 && ! done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    return done();
}

// Uses the browser's own database, whose later retries run from the message loop, unlike the
// forked windows above.
TEST_F (MetadataLock, WhileAnotherProgramHoldsTheLockTheEditsWaitAndAreWrittenWhenItLetsGo)
{
    const auto file = vamba::presets::preset_metadata_file();
    const auto lockPath = vamba::presets::MetadataWriteLock::lock_file_for (file).getFullPathName().toStdString();
    auto& database = browser.database;
    vamba::test::CapturedLog log;
    vamba::test::Held_Metadata_Lock other;
    ASSERT_TRUE (other.holds());
    // A snapshot of the whole file; any write while the lock is held would change it.
    const auto before = file.loadFileAsString();

    auto& kick = database.packs[1].presets[0];
    kick.colour = PresetColourTag::red;
    database.preset_info_changed (kick);
    EXPECT_EQ (file.loadFileAsString(), before) << "never written while another program holds the lock";
    // Checked by a fresh descriptor being refused the lock, not just by the child still running.
    EXPECT_TRUE (other.still_held());

    // A rescan meanwhile keeps the waiting edit; its own writes wait too.
    browser.rescan_now();
    // Gives any scheduled retries 300 ms to run while the lock is still held.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (file.loadFileAsString(), before);
    // The rescan rebuilt the catalogue, yet the in-memory colour still shows the waiting edit.
    EXPECT_EQ (database.packs[1].presets[0].colour, PresetColourTag::red);
    EXPECT_TRUE (other.still_held());

    // Ends the child, whose exit frees the lock; the retry from the message loop should then
    // write.
    other.release();
    EXPECT_TRUE (run_loop_until ([&] { return colour_on_disk (database.packs[1].presets[0]) == "red"; }));
    // Waiting and freeing are each logged once, however many retries ran in between.
    EXPECT_EQ (lines_with (log, "Preset metadata waits for its lock, which another program holds: " + lockPath), 1u);
    EXPECT_EQ (lines_with (log, "Preset metadata lock free again: " + lockPath), 1u);
}

// A database ended while the lock is held keeps its waiting edit on disk for the next start. When
// the lock is free, that start writes the kept tag first and then its own newer one.
TEST_F (MetadataLock, EditsWaitingAtTheEndWhileAnotherProgramHoldsTheLockAreKeptForTheNextStart)
{
    const auto file = vamba::presets::preset_metadata_file();
    vamba::test::CapturedLog log;
    {
        vamba::test::Held_Metadata_Lock other;
        ASSERT_TRUE (other.holds());
        const auto before = file.loadFileAsString();
        {
            // The colour is set with no preset_info_changed call, so the only chance to write is
            // when this database ends.
            PresetDatabase database;
            database.load_from_directory (root());
            database.packs[1].presets[0].colour = PresetColourTag::red;
        }
        // Checked while `other` still holds the lock; its destructor frees it at the end of this
        // block.
        EXPECT_EQ (file.loadFileAsString(), before);
        EXPECT_TRUE (other.still_held());
        EXPECT_TRUE (log.contains ("Preset metadata changes kept for the next start: "));
    }

    // Free at the next start: the kept tag is written first, then the newer one over it.
    std::string kick;
    {
        PresetDatabase database;
        database.load_from_directory (root());
        database.packs[1].presets[0].colour = PresetColourTag::yellow;
        // The path is copied while the database still exists, since the preset goes with it.
        kick = std::string (database.packs[1].presets[0].path);
    }
    ASSERT_TRUE (on_disk().contains (kick));
    // yellow, not red: the newer edit was written over the kept one.
    EXPECT_EQ (on_disk().at (kick).value ("colour_tag", ""), "yellow");
}
} // namespace metadata_lock_test

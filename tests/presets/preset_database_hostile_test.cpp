/*
 * Checks that scanning the preset root and reading preset metadata survive hostile input: FIFOs
 * and links to endless devices, metadata that is too large, not Unicode or partly malformed, names
 * that are not UTF-8, and a pack named with a leading tilde. Each test builds its folders through
 * `PresetFolders`, plants the hostile content, and runs `load_from_directory` (or
 * `read_preset_metadata` or `apply_catalogue`) under a `CapturedLog`. It then checks the packs,
 * presets and exact log lines. In these tests every scan gives one pack more than there are listed
 * folders, and `packs[0]` holds the initial preset from the settings folder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_limits.h"
#include "core/json_utils.h"
#include "presets/preset_database.h"
#include "presets/preset_metadata.h"
#include "tests/core/hostile_files.h"
#include "tests/core/state_test_helpers.h"
#include "tests/presets/preset_test_helpers.h"
#include "tests/support/temp_folder.h"

namespace preset_database_hostile_test
{
using vamba::presets::PresetColourTag;
using vamba::presets::PresetDatabase;
struct PresetDatabaseHostileTest : vamba::test::PresetFolders
{
    // Keeps a JUCE message manager alive for the test's lifetime; the last test pumps its dispatch
    // loop.
    juce::ScopedJuceInitialiser_GUI messageManager;

    // Names in the pack's own order, so tests compare against exact ordered vectors.
    static std::vector<std::string> preset_names (const PresetDatabase::PackInfo& pack)
    {
        std::vector<std::string> names;
        for (const auto& preset : pack.presets)
            names.emplace_back (preset.name);
        return names;
    }

    // Creates the settings folder first, so a test can write, resize or make a FIFO at the
    // metadata path before any scan has made that folder.
    static juce::File metadata_file()
    {
        const auto file = vamba::presets::preset_metadata_file();
        file.getParentDirectory().createDirectory();
        return file;
    }

    // True when every pack with a non-empty path names an existing folder and every preset names
    // an existing regular file. Paths are decoded as UTF-8, so a record kept under a mangled byte
    // name would fail here.
    static bool every_record_names_its_file (const PresetDatabase& database)
    {
        for (const auto& pack : database.packs)
        {
            if (! pack.path.empty() && ! juce::File (juce::String::fromUTF8 (pack.path.data(), (int) pack.path.size())).isDirectory())
                return false;
            for (const auto& preset : pack.presets)
                if (! juce::File (juce::String::fromUTF8 (preset.path.data(), (int) preset.path.size())).existsAsFile())
                    return false;
        }
        return true;
    }

    /** Creates a file or folder under its raw byte name, which juce::File cannot express. */
    static void write_raw (const juce::File& folder, const std::string& rawName, bool asFolder)
    {
        // Built as a std::string, so the raw bytes reach mkdir and open unchanged.
        const auto path = folder.getFullPathName().toStdString() + "/" + rawName;
        if (asFolder)
        {
            // An ASSERT in a void helper returns only from the helper; the calling test keeps
            // running.
            ASSERT_EQ (::mkdir (path.c_str(), 0700), 0);
            return;
        }
        const auto fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE (fd, 0);
        const std::string text = "{\n    \"name\": \"raw\",\n    \"plugin\": \"vamba\",\n    \"preset_id\": \"1\",\n}";
        ASSERT_EQ (::write (fd, text.data(), text.size()), (ssize_t) text.size());
        ::close (fd);
    }
};

// The memory ceiling makes an endless read of /dev/zero or /dev/urandom fail rather than grow. The
// watchdogs report whether the scan stalled on either FIFO.
TEST_F (PresetDatabaseHostileTest, FifosAndEndlessDevicesAreSkippedWithALogLine)
{
    const vamba::test::MemoryCeiling ceiling;
    const auto pack = root().getChildFile ("Mine");
    write_preset (pack, "good.orvelo", "good");
    const auto fifo = pack.getChildFile ("fifo.orvelo");
    const auto zero = pack.getChildFile ("zero.orvelo");
    const auto random = pack.getChildFile ("random.orvelo");
    // Unlike the folder entries, the initial preset's FIFO is expected to be listed and logged as
    // corrupt, not skipped.
    const auto initial = settings().getChildFile ("INIT.orvelo");
    vamba::test::make_fifo (fifo);
    vamba::test::link_to (zero, "/dev/zero");
    vamba::test::link_to (random, "/dev/urandom");
    vamba::test::make_fifo (initial);
    const vamba::test::FifoWatchdog fifoWatchdog { fifo }, initialWatchdog { initial };

    vamba::test::CapturedLog log;
    PresetDatabase database;
    database.load_from_directory (root());

    EXPECT_FALSE (fifoWatchdog.hadToUnblock());
    EXPECT_FALSE (initialWatchdog.hadToUnblock());
    // Two packs: the initial-preset pack, then "Mine" holding only the good preset.
    ASSERT_EQ (database.packs.size(), 2u);
    EXPECT_EQ (preset_names (database.packs[1]), (std::vector<std::string> { "good" }));
    for (const auto& file : { fifo, zero, random })
        EXPECT_TRUE (log.contains ("Skipped what is neither a folder nor a regular file: " + file.getFullPathName().toStdString())) << file.getFullPathName();
    // The initial preset is listed (its name unknown), as for any unreadable header.
    ASSERT_EQ (database.packs[0].presets.size(), 1u);
    EXPECT_TRUE (log.contains ("Failed to scan corrupt preset file: " + initial.getFullPathName().toStdString() + ", Error: "
                               + initial.getFullPathName().toStdString() + " is not a regular file"));
}

TEST_F (PresetDatabaseHostileTest, AMetadataFileThatIsNotARegularFileIsSkippedWithALogLine)
{
    const vamba::test::MemoryCeiling ceiling;
    const auto factory = root().getChildFile ("Factory");
    write_preset (factory, "f.orvelo", "f");

    const auto file = metadata_file();
    // The same metadata path is tried as each kind of special file in turn, with a fresh log and
    // database each time.
    for (const char* device : { "fifo", "/dev/zero", "/dev/urandom" })
    {
        // Clears the previous iteration's FIFO or link, since make_fifo and link_to need the path
        // free.
        file.deleteFile();
        if (std::string (device) == "fifo")
            vamba::test::make_fifo (file);
        else
            vamba::test::link_to (file, device);
        const vamba::test::FifoWatchdog watchdog { file };

        vamba::test::CapturedLog log;
        PresetDatabase database;
        database.load_from_directory (root());

        EXPECT_FALSE (watchdog.hadToUnblock()) << device;
        EXPECT_TRUE (log.contains ("Error loading preset metadata: " + file.getFullPathName().toStdString() + " is not a regular file")) << device;
        ASSERT_EQ (database.packs.size(), 2u) << device;
        EXPECT_EQ (database.packs[1].presets.size(), 1u) << device;
        // The metadata went unread, so no entry can mark the factory pack as a user pack.
        EXPECT_FALSE (database.packs[1].user_pack) << device;
    }
}

TEST_F (PresetDatabaseHostileTest, AMetadataFileLargerThanTheProgramWritesIsSetAside)
{
    const auto factory = root().getChildFile ("Factory");
    const auto preset = write_preset (factory, "f.orvelo", "f");
    const nlohmann::json stored { { preset.getFullPathName().toStdString(), { { "colour_tag", "red" } } } };
    // The document followed by a hole one byte past the cap: refused by its size, unread.
    const auto file = metadata_file();
    ASSERT_TRUE (file.replaceWithText (stored.dump()));
    // resize_file pads with zero bytes up to one byte past the cap. For example, a cap of N gives
    // a file of N + 1 bytes that is refused by its size alone.
    const auto size = vamba::file_limits::metadata_bytes + 1;
    std::filesystem::resize_file (file.getFullPathName().toStdString(), (uintmax_t) size);

    vamba::test::CapturedLog log;
    PresetDatabase database;
    database.load_from_directory (root());

    EXPECT_TRUE (log.contains ("Error loading preset metadata: " + file.getFullPathName().toStdString() + " is larger than " + std::to_string (vamba::file_limits::metadata_bytes) + " bytes"));
    // The red tag in the refused document is never applied, so the preset keeps the default grey.
    EXPECT_EQ (database.packs[1].presets[0].colour, PresetColourTag::grey);
    // The backup has the full oversized size, showing the file was moved aside whole rather than
    // cut or rewritten.
    EXPECT_EQ (file.getSiblingFile ("presets_metadata.json.bak").getSize(), size);
}

TEST_F (PresetDatabaseHostileTest, APackNamedWithATildeKeepsItsImageInTheThumbnailsFolder)
{
    const auto thumbnails = settings().getChildFile ("thumbnails");
    ASSERT_TRUE (thumbnails.createDirectory());
    ASSERT_TRUE (thumbnails.getChildFile ("_DEFAULT.png").replaceWithText ("default image"));
    // Built by string joining, because juce::File would read "~evil" as a home-folder path.
    ASSERT_TRUE (juce::File (root().getFullPathName() + "/~evil").createDirectory());

    // The folder a host may have been started from, and the home folder, must stay untouched.
    vamba::test::TempFolder workingFolder { "working-folder" };
    const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
    // With the working folder moved to an empty temporary one, an image path resolved relative to
    // it would show up there.
    ASSERT_TRUE (workingFolder.folder.setAsCurrentWorkingDirectory());

    PresetDatabase database;
    database.load_from_directory (root());
    // Restored before any ASSERT can end the test, so a failure does not leave the working folder
    // changed.
    previousWorkingFolder.setAsCurrentWorkingDirectory();

    // Paths spelled out in full: juce::File would itself read a name starting with "~" as a home.
    const auto image = thumbnails.getFullPathName() + "/~evil.png";
    ASSERT_EQ (database.packs.size(), 2u);
    EXPECT_EQ (database.packs[1].image_path, image.toStdString());
    // The pack had no image of its own, so the default image was copied under the pack's name.
    EXPECT_EQ (juce::File (image).loadFileAsString(), "default image");
    EXPECT_EQ (workingFolder.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_FALSE (juce::File (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName() + "/~evil.png").exists());
}

TEST_F (PresetDatabaseHostileTest, NamesThatAreNotUtf8AreSkippedWithALogLine)
{
    // The raw folder "bad\xff" is skipped along with "lost.orvelo" inside it. The folder with the
    // valid two-byte name is listed as its own pack.
    write_raw (root(), "bad\xff", true);
    write_preset (root().getChildFile (juce::String::fromUTF8 ("bad\xc3\xbf")), "seen.orvelo", "seen in the folder with the UTF-8 name");
    write_raw (juce::File (root().getFullPathName() + "/bad\xff"), "lost.orvelo", false);
    const auto pack = root().getChildFile ("Good");
    write_preset (pack, "good.orvelo", "good");
    write_raw (pack, "x\xfe.orvelo", false);
    write_raw (pack, "\xc0\xaf.orvelo", false); // an overlong "/"

    vamba::test::CapturedLog log;
    PresetDatabase database;
    database.load_from_directory (root());

    // Three packs: the initial pack, "Good", then the valid UTF-8 folder. "Good" sorts first
    // because uppercase bytes precede lowercase.
    ASSERT_EQ (database.packs.size(), 3u);
    EXPECT_EQ (database.packs[1].name, "Good");
    EXPECT_EQ (preset_names (database.packs[1]), (std::vector<std::string> { "good" }));
    EXPECT_EQ (database.packs[2].name, "bad\xc3\xbf");
    EXPECT_TRUE (every_record_names_its_file (database));

    const auto rootPath = root().getFullPathName().toStdString();
    const auto packPath = pack.getFullPathName().toStdString();
    // The doubled backslashes are literal: the log spells each bad byte as the text \xff rather
    // than writing the raw byte.
    for (const auto& skipped : { rootPath + "/bad\\xff", packPath + "/x\\xfe.orvelo", packPath + "/\\xc0\\xaf.orvelo" })
        EXPECT_TRUE (log.contains ("Skipped a name that is not valid UTF-8: " + skipped)) << skipped;
}

TEST_F (PresetDatabaseHostileTest, ABadMetadataEntryLosesOnlyItself)
{
    const auto factory = root().getChildFile ("Factory");
    const auto tagged = write_preset (factory, "tagged.orvelo", "tagged");
    const auto other = write_preset (factory, "other.orvelo", "other");
    const auto mine = write_preset (root().getChildFile ("Mine"), "m.orvelo", "m");
    // Two entries are malformed: "other" maps to a number instead of an object, and "mine" has a
    // string where `pack_user_tag` needs a bool. The Factory pack entry and the "tagged" entry are
    // well formed.
    const nlohmann::json stored {
        { factory.getFullPathName().toStdString(), { { "pack_user_tag", true } } },
        { tagged.getFullPathName().toStdString(), { { "colour_tag", "orange" } } },
        { other.getFullPathName().toStdString(), 5 },
        { mine.getFullPathName().toStdString(), { { "colour_tag", "red" }, { "pack_user_tag", "yes" } } },
    };
    const auto file = metadata_file();
    ASSERT_TRUE (chowdsp::JSONUtils::toFile (stored, file, 4));

    vamba::test::CapturedLog log;
    PresetDatabase database;
    database.load_from_directory (root());

    ASSERT_EQ (database.packs.size(), 3u);
    EXPECT_TRUE (database.packs[1].user_pack);
    // Presets come in name order, so "other" precedes "tagged"; its malformed entry leaves it
    // grey.
    EXPECT_EQ (database.packs[1].presets[0].name, "other");
    EXPECT_EQ (database.packs[1].presets[0].colour, PresetColourTag::grey);
    EXPECT_EQ (database.packs[1].presets[1].colour, PresetColourTag::orange);
    // The whole entry for "mine" is dropped, so its valid red tag is lost too.
    EXPECT_EQ (database.packs[2].presets[0].colour, PresetColourTag::grey);
    EXPECT_TRUE (log.contains ("Ignored 2 malformed preset metadata entries in " + file.getFullPathName().toStdString()));
    // Only the bad entries are ignored; the rest of the file still loads without a load error.
    EXPECT_FALSE (log.contains ("Error loading preset metadata"));
}

TEST_F (PresetDatabaseHostileTest, MetadataThatIsNotUnicodeTextIsKeptAsBackupWithALogLine)
{
    const auto pack = root().getChildFile (juce::String::fromUTF8 ("Caf\xc3\xa9"));
    const auto preset = write_preset (pack, "p.orvelo", "p");
    // UTF-8 with one stray byte: read as another encoding, the non-ASCII path would not match.
    std::string broken = nlohmann::json { { preset.getFullPathName().toStdString(), { { "colour_tag", "red" } } } }.dump();
    // Inserts a member before the closing brace whose value is the single byte 0xff, so the
    // document is no longer valid UTF-8.
    broken.insert (broken.size() - 1, ", \"x\": \"\xff\"");
    const auto file = metadata_file();
    ASSERT_TRUE (file.replaceWithData (broken.data(), broken.size()));

    vamba::test::CapturedLog log;
    PresetDatabase database;
    database.load_from_directory (root());

    EXPECT_TRUE (log.contains ("Error loading preset metadata: the text is neither UTF-16 with a byte-order mark nor valid UTF-8"));
    const auto backup = file.getSiblingFile ("presets_metadata.json.bak");
    // The backup must match the original byte for byte; nothing is re-encoded on the way.
    EXPECT_EQ (bytes_of (backup), std::vector<uint8_t> (broken.begin(), broken.end()));
    EXPECT_TRUE (log.contains ("Kept unreadable preset metadata as: " + backup.getFullPathName().toStdString()));
}

using PresetMetadataFirstStart = PresetDatabaseHostileTest;

TEST_F (PresetMetadataFirstStart, AMissingFileIsLoggedAsMissingNotAsAnError)
{
    vamba::test::CapturedLog log;
    const auto file = vamba::presets::preset_metadata_file();
    ASSERT_FALSE (file.exists());

    // A missing file reads as an empty JSON object rather than an error.
    EXPECT_EQ (vamba::presets::read_preset_metadata(), nlohmann::json::object());

    EXPECT_TRUE (log.contains ("No preset metadata file yet: " + file.getFullPathName().toStdString()));
    EXPECT_FALSE (log.contains ("Error"));
    EXPECT_FALSE (file.exists());
    // The settings folder stays empty: reading alone neither creates the file nor backs anything
    // up.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0); // no backup of nothing
}
TEST_F (PresetMetadataFirstStart, ARescanSaysTheFileIsMissingOnce)
{
    write_preset (root().getChildFile ("Drums"), "kick.orvelo", "Kick");
    const auto missing = "No preset metadata file yet: " + vamba::presets::preset_metadata_file().getFullPathName().toStdString();
    // Counts only the log lines that contain the missing-file message, to check it is said once
    // per scan.
    const auto said = [&] (const vamba::test::CapturedLog& log) { return std::count_if (log.lines.begin(), log.lines.end(), [&] (const std::string& line) { return line.find (missing) != std::string::npos; }); };

    {
        vamba::test::CapturedLog log;
        vamba::presets::PresetDatabase database;
        database.load_from_directory (root());
        // A full scan writes the metadata file before returning.
        EXPECT_TRUE (vamba::presets::preset_metadata_file().existsAsFile());
        EXPECT_EQ (said (log), 1);
    }

    ASSERT_TRUE (vamba::presets::preset_metadata_file().deleteFile());
    {
        vamba::test::CapturedLog log;
        vamba::presets::PresetDatabase database;
        // After the file is deleted, applying a catalogue must write the file again.
        database.apply_catalogue (vamba::presets::read_catalogue (root()));
        // Pumps the message loop in 50 ms steps, up to 100 times (about five seconds), until the
        // file appears.
        for (int i = 0; i < 100 && ! vamba::presets::preset_metadata_file().existsAsFile(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_TRUE (vamba::presets::preset_metadata_file().existsAsFile());
        EXPECT_EQ (said (log), 1);
    }
}
} // namespace preset_database_hostile_test

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <string>
#include <thread>
#include <vector>

#include "core/atomic_file.h"
#include "core/json_utils.h"
#include "tests/support/temp_folder.h"

namespace atomic_file_test
{
using vamba::test::TempFolder;

std::string contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.toString().toStdString();
}

int entriesIn (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*");
}

TEST (AtomicFile, WritesReplacesAndLeavesNoTemporaryFile)
{
    TempFolder temp { "atomic-file" };
    const auto file = temp.folder.getChildFile ("meta.json");
    const std::string first (5000, 'a'), second = "short";

    EXPECT_TRUE (vamba::write_file_atomically (file, first.data(), first.size()));
    EXPECT_EQ (contentOf (file), first);
    EXPECT_TRUE (vamba::write_file_atomically (file, second.data(), second.size()));
    EXPECT_EQ (contentOf (file), second);
    EXPECT_TRUE (vamba::write_file_atomically (file, nullptr, 0));
    EXPECT_EQ (contentOf (file), "");
    EXPECT_EQ (entriesIn (temp.folder), 1);
}

TEST (AtomicFile, NoFolderOrAFolderInPlaceIsAFailure)
{
    TempFolder temp { "atomic-file" };
    const std::string text = "x";
    EXPECT_FALSE (vamba::write_file_atomically (temp.folder.getChildFile ("missing/file.json"), text.data(), text.size()));
    EXPECT_FALSE (temp.folder.getChildFile ("missing").exists());

    const auto folderInPlace = temp.folder.getChildFile ("file.json");
    ASSERT_TRUE (folderInPlace.createDirectory());
    EXPECT_FALSE (vamba::write_file_atomically (folderInPlace, text.data(), text.size()));
    EXPECT_TRUE (folderInPlace.isDirectory());
}

TEST (AtomicFile, WritersOfTheSameFileNeverShareATemporaryFile)
{
    // Each writer's text has its own length and letter: a shared temporary file would leave a
    // mixed or truncated target, or make a writer's rename fail.
    TempFolder temp { "atomic-file" };
    const auto file = temp.folder.getChildFile ("global_settings.json");
    constexpr int numWriters = 6;
    constexpr int writesEach = 150;

    std::vector<std::string> texts;
    for (int w = 0; w < numWriters; ++w)
        texts.emplace_back ((size_t) (20000 + 3000 * w), (char) ('a' + w));

    std::vector<int> failures (numWriters, 0);
    std::vector<std::thread> writers;
    for (int w = 0; w < numWriters; ++w)
        writers.emplace_back ([&, w]
                              {
                                  for (int i = 0; i < writesEach; ++i)
                                      if (! vamba::write_file_atomically (file, texts[(size_t) w].data(), texts[(size_t) w].size()))
                                          ++failures[(size_t) w];
                              });
    for (auto& writer : writers)
        writer.join();

    for (int w = 0; w < numWriters; ++w)
        EXPECT_EQ (failures[(size_t) w], 0) << "writer " << w;
    const auto result = contentOf (file);
    EXPECT_NE (std::find (texts.begin(), texts.end(), result), texts.end()) << "a mixed file of " << result.size() << " bytes";
    EXPECT_EQ (entriesIn (temp.folder), 1);
}

TEST (AtomicFile, ALinkPlantedBesideTheTargetIsNeverFollowed)
{
    TempFolder temp { "atomic-file" };
    const auto file = temp.folder.getChildFile ("global_settings.json");
    const auto elsewhere = temp.folder.getChildFile ("elsewhere");
    // A dangling link under the name a predictable temporary file would take.
    ASSERT_EQ (symlink (elsewhere.getFullPathName().toRawUTF8(), temp.folder.getChildFile (".global_settings.json.tmp").getFullPathName().toRawUTF8()), 0);

    EXPECT_TRUE (chowdsp::JSONUtils::toFile (nlohmann::json { { "show_tooltips", true } }, file, 2, ' '));
    EXPECT_FALSE (elsewhere.exists());
    EXPECT_FALSE (file.isSymbolicLink());
    EXPECT_TRUE (file.existsAsFile());
}

TEST (AtomicFile, EveryNameTheFileSystemTakesCanBeWritten)
{
    // The temporary file's name must not grow with the target's: a target of the longest name a
    // file name can have (255 bytes) is written as well as a short one.
    TempFolder temp { "atomic-file" };
    const std::string text = "x";
    for (const int length : { 1, 200, 227, 233, 248, 255 })
    {
        const auto file = temp.folder.getChildFile (juce::String::repeatedString ("n", length));
        EXPECT_TRUE (vamba::write_file_atomically (file, text.data(), text.size())) << length;
        EXPECT_EQ (contentOf (file), text) << length;
    }
    EXPECT_EQ (entriesIn (temp.folder), 6);
}
mode_t permissionsOf (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// A file written again keeps who may read and write it; its bits are never the temporary file's.
constexpr mode_t keptModes[] = { 0600, 0640, 0644, 0400, 0755 };

TEST (AtomicFile, AFileWrittenAgainKeepsItsPermissionBits)
{
    TempFolder temp { "atomic-file" };
    const std::string text = "again";
    for (const auto mode : keptModes)
    {
        const auto file = temp.folder.getChildFile ("private.json");
        ASSERT_TRUE (file.replaceWithText ("first"));
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0);

        EXPECT_TRUE (vamba::write_file_atomically (file, text.data(), text.size())) << std::oct << mode;
        EXPECT_EQ (contentOf (file), text) << std::oct << mode;
        EXPECT_EQ (permissionsOf (file), mode) << std::oct << mode;
        file.deleteFile();
    }
}

TEST (AtomicFile, ACopyTakesTheBitsOfItsSourceAndANewFileTheUmasks)
{
    TempFolder temp { "atomic-file" };
    const std::string text = "copy";
    const auto source = temp.folder.getChildFile ("Vamba.settings");
    ASSERT_TRUE (source.replaceWithText ("settings"));
    ASSERT_EQ (::chmod (source.getFullPathName().toRawUTF8(), 0600), 0);

    const auto copy = temp.folder.getChildFile ("Vamba.settings.bak");
    EXPECT_TRUE (vamba::write_file_atomically (copy, text.data(), text.size(), source));
    EXPECT_EQ (permissionsOf (copy), 0600u);

    const auto mask = ::umask (022);
    const auto fresh = temp.folder.getChildFile ("fresh.json");
    EXPECT_TRUE (vamba::write_file_atomically (fresh, text.data(), text.size()));
    ::umask (mask);
    EXPECT_EQ (permissionsOf (fresh), 0644u);
}
} // namespace atomic_file_test

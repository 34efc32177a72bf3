#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/atomic_file.h"
#include "core/json_utils.h"
#include "tests/support/file_permissions_hold.h"
#include "tests/support/system_call_stand_ins.h"
#include "tests/support/temp_folder.h"

namespace atomic_file_test
{
using vamba::test::TempFolder;

// Reads the whole file as bytes, so a missing or zero-length file reads as an empty string and
// comparisons see the exact content.
std::string contentOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.toString().toStdString();
}

// Counts files and folders with no hidden-file filter, so a leftover temporary file whose name
// begins with a dot still shows up as an extra entry.
int entriesIn (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*");
}

// A 5000-byte text, then a 5-byte one over it, then nothing: each replacement must shrink the file
// to the new length rather than overwrite its start.
TEST (AtomicFile, WritesReplacesAndLeavesNoTemporaryFile)
{
    TempFolder temp { "atomic-file" };
    const auto file = temp.folder.getChildFile ("meta.json");
    const std::string first (5000, 'a'), second = "short";

    EXPECT_TRUE (vamba::write_file_atomically (file, first.data(), first.size()));
    EXPECT_EQ (contentOf (file), first);
    EXPECT_TRUE (vamba::write_file_atomically (file, second.data(), second.size()));
    EXPECT_EQ (contentOf (file), second);
    // A null pointer with size zero is accepted and leaves an empty file.
    EXPECT_TRUE (vamba::write_file_atomically (file, nullptr, 0));
    EXPECT_EQ (contentOf (file), "");
    // Exactly one entry: the target itself, with no temporary file left behind by any of the three
    // writes.
    EXPECT_EQ (entriesIn (temp.folder), 1);
}

// The writer must neither make the missing folder on its way nor replace a folder standing at the
// target's path.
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

    // Text w has 20000 + 3000 * w bytes of the letter 'a' + w, so writer 0 writes 20000 'a' bytes
    // and writer 5 writes 35000 'f' bytes; six writers of 150 writes each give 900 overlapping
    // writes on one target.
    std::vector<std::string> texts;
    for (int w = 0; w < numWriters; ++w)
        texts.emplace_back ((size_t) (20000 + 3000 * w), (char) ('a' + w));

    // Each writer counts failures in its own slot, so no two threads touch the same counter.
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
    // The final content must equal one writer's whole text, whichever writer finished last.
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
    // Had the write followed the link, the file it names would now exist.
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
    // Each length names a different file, so six targets remain at the end, one per length.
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
    // Keeps only the nine permission bits for owner, group and others, or gives 0 when stat fails,
    // so a missing file compares as 0.
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// A file written again keeps who may read and write it; its bits are never the temporary file's.
constexpr mode_t keptModes[] = { 0600, 0640, 0644, 0400, 0755 };

// Each mode is set on an existing file before the write, so the write replaces a file whose bits
// it must carry over; the file is deleted so the next mode starts fresh.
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

// Given a source as the fourth argument, the copy takes the source's 0600 rather than the umask's
// bits; with no source, a new file under umask 022 gets 0666 & ~022 = 0644.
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

    // The previous mask is put back right after the write, because the umask belongs to the whole
    // process.
    const auto mask = ::umask (022);
    const auto fresh = temp.folder.getChildFile ("fresh.json");
    EXPECT_TRUE (vamba::write_file_atomically (fresh, text.data(), text.size()));
    ::umask (mask);
    EXPECT_EQ (permissionsOf (fresh), 0644u);
}

/** A file system that refuses to set permission bits (all files there belong to one other user):
    fchmod fails with the error number given, and the writer's temporary file keeps the bits the
    umask gave it. The name of the file it was asked about is kept. */
int refusal = EPERM;
std::string refusedName;

// Finds the descriptor's path through /proc/self/fd and keeps its last element; readlink adds no
// terminating zero, so its returned length bounds the string, and a failed lookup leaves the name
// empty.
int refusingFchmod (int fd, mode_t)
{
    char path[PATH_MAX] = {};
    const auto length = ::readlink (("/proc/self/fd/" + std::to_string (fd)).c_str(), path, sizeof (path) - 1);
    refusedName = length > 0 ? juce::File (juce::String::fromUTF8 (path, (int) length)).getFileName().toStdString() : std::string();
    errno = refusal;
    return -1;
}

// Installs refusingFchmod through the support holder and sets the error number it reports.
struct ScopedRefusedFchmod
{
    explicit ScopedRefusedFchmod (int error) : standIn (refusingFchmod) { refusal = error; }
    vamba::test::ScopedFchmodStandIn standIn;
};

struct ScopedUmask
{
    // umask returns the mask it replaces, which the destructor restores.
    explicit ScopedUmask (mode_t mask) : previous (::umask (mask)) {}
    ~ScopedUmask() { ::umask (previous); }
    mode_t previous;
};

// The old file's bits, the umask in force, whether the write should succeed, and the bits the
// target shows afterward.
struct RefusedBitsCase
{
    const char* label;
    mode_t oldBits, mask;
    bool written;
    mode_t bitsAfter; // the target's bits after the write
};

// The temporary file is made with 0666 & ~umask. It may stand in for the old file when it grants
// no bit the old file lacks, whatever their order as numbers.
constexpr RefusedBitsCase refusedBitsCases[] = {
    { "the temporary's bits are the old file's", 0644, 022, true, 0644 },
    { "the temporary's bits are the old file's, group kept", 0640, 027, true, 0640 },
    { "the temporary's bits are narrower than the old file's", 0644, 077, true, 0600 },
    { "the temporary's bits are narrower than an executable old file's", 0755, 022, true, 0644 },
    { "the temporary's bits are wider than a private old file's", 0600, 022, false, 0600 },
    { "the temporary gives the group what the old file gave others", 0604, 027, false, 0604 },
};

// Example: old 0600 under umask 022 gives a temporary of 0644, which grants group and others a
// read the old file lacked, so the write fails and 0600 stays; old 0755 under 022 gives 0644,
// which grants nothing new, so the write succeeds with 0644.
TEST (AtomicFile, ARefusedFchmodFailsTheWriteOnlyWhenTheTemporaryFileWouldShowMore)
{
    TempFolder temp { "atomic-file" };
    const auto file = temp.folder.getChildFile ("shared.json");
    const std::string text = "new";
    for (const auto& c : refusedBitsCases)
    {
        ASSERT_TRUE (file.replaceWithText ("old")) << c.label;
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), c.oldBits), 0) << c.label;

        const ScopedUmask mask { c.mask };
        const ScopedRefusedFchmod refused { EPERM };
        const auto result = vamba::write_file_atomically (file, text.data(), text.size());

        EXPECT_EQ (result.wasOk(), c.written) << c.label;
        EXPECT_EQ (result.getErrorMessage(), c.written ? "" : "the file system would not keep the file private (its permissions could not be set)") << c.label;
        EXPECT_EQ (contentOf (file), c.written ? text : "old") << c.label;
        EXPECT_EQ (permissionsOf (file), c.bitsAfter) << c.label;
        // Whether the write succeeds or fails, only the target remains, so a failed write must not
        // leave its temporary file.
        EXPECT_EQ (entriesIn (temp.folder), 1) << c.label;
        file.deleteFile();
    }
}

// Each failure yields its own message: no folder, a folder at the path, a folder the process may
// not write to, and a refused permission change reported with that step's error.
TEST (AtomicFile, AFailedWriteSaysWhy)
{
    TempFolder temp { "atomic-file" };
    const std::string text = "x";

    const auto missing = vamba::write_file_atomically (temp.folder.getChildFile ("missing/file.json"), text.data(), text.size());
    EXPECT_EQ (missing.getErrorMessage(), "the folder does not exist");

    const auto folderInPlace = temp.folder.getChildFile ("file.json");
    ASSERT_TRUE (folderInPlace.createDirectory());
    const auto inPlace = vamba::write_file_atomically (folderInPlace, text.data(), text.size());
    EXPECT_EQ (inPlace.getErrorMessage(), "a folder stands where the file should be");

    const auto readOnly = temp.folder.getChildFile ("read-only");
    ASSERT_TRUE (readOnly.createDirectory());
    ASSERT_EQ (::chmod (readOnly.getFullPathName().toRawUTF8(), 0555), 0);
    {
        const vamba::test::FilePermissionsHold hold;
        ASSERT_TRUE (hold.holds());
        const auto refused = chowdsp::JSONUtils::toFile (nlohmann::json::object(), readOnly.getChildFile ("file.json"));
        EXPECT_EQ (refused.getErrorMessage(), "permission denied");
    }
    // The refused write left nothing inside the read-only folder.
    EXPECT_EQ (entriesIn (readOnly), 0);

    // The reason of the refused step itself, here the bits of a private file on a read-only disk.
    const auto privateFile = temp.folder.getChildFile ("private.json");
    ASSERT_TRUE (privateFile.replaceWithText ("old"));
    ASSERT_EQ (::chmod (privateFile.getFullPathName().toRawUTF8(), 0600), 0);
    // 0600 under umask 022 means a 0644 temporary that would show more than the old file, so the
    // refusal fails the write and EROFS becomes the message.
    const ScopedUmask mask { 022 };
    const ScopedRefusedFchmod refused { EROFS };
    EXPECT_EQ (vamba::write_file_atomically (privateFile, text.data(), text.size()).getErrorMessage(), "the disk is read-only");
    EXPECT_EQ (contentOf (privateFile), "old");
}

// The refused fchmod only serves to learn the temporary file's name: 0644 under umask 022 grants
// nothing new, so the write still goes through while refusingFchmod records the name.
TEST (AtomicFile, TheTemporaryFileCarriesTheProgramsPrefix)
{
    TempFolder temp { "atomic-file" };
    const auto file = temp.folder.getChildFile ("meta.json");
    ASSERT_TRUE (file.replaceWithText ("old"));
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0644), 0);
    const std::string text = "new";

    const ScopedUmask mask { 022 };
    const ScopedRefusedFchmod refused { EPERM };
    refusedName.clear();
    ASSERT_TRUE (vamba::write_file_atomically (file, text.data(), text.size()));
    // A dot, the prefix, sixteen lowercase hex digits and .tmp; the name checker must accept the
    // same name.
    EXPECT_TRUE (std::regex_match (refusedName, std::regex (R"(\.vamba_write_[0-9a-f]{16}\.tmp)"))) << refusedName;
    EXPECT_TRUE (vamba::is_atomic_write_temporary_name (refusedName)) << refusedName;
}

/** A file system that gives every file 0644 whatever was asked, and refuses to change it. */
int fixedBitsFchmod (int fd, mode_t)
{
    (void) ::chmod (("/proc/self/fd/" + std::to_string (fd)).c_str(), 0644);
    errno = EPERM;
    return -1;
}

/** A refused fchmod that keeps the bits the temporary file had when it was asked. */
mode_t bitsWhenAsked = 0;

// fstat on the descriptor gives the temporary file's mode at the moment fchmod is asked, or 0 if
// fstat fails.
int observingRefusedFchmod (int fd, mode_t)
{
    struct stat info {};
    bitsWhenAsked = ::fstat (fd, &info) == 0 ? info.st_mode & 0777 : 0;
    errno = EPERM;
    return -1;
}

struct PrivateCase
{
    const char* label;
    vamba::test::FchmodStandIn fchmod; // null: the system's
    mode_t besideBits;                 // 0: no file beside
    bool written;
    mode_t bits;
    vamba::Privacy privacy;
};

// With fixedBitsFchmod every file ends at 0644, so the writer reports as_file_beside when the file
// beside is as readable or absent, and fails beside a 0600 file, leaving no target.
const PrivateCase privateCases[] = {
    { "bits that can be set", nullptr, 0644, true, 0600, vamba::Privacy::owner_only },
    { "bits that can't be set: the file is made private", observingRefusedFchmod, 0644, true, 0600, vamba::Privacy::owner_only },
    { "a file system that sets none, beside a file as readable", fixedBitsFchmod, 0644, true, 0644, vamba::Privacy::as_file_beside },
    { "a file system that sets none, and no file beside", fixedBitsFchmod, 0, true, 0644, vamba::Privacy::as_file_beside },
    { "a file system that sets none, beside a private file", fixedBitsFchmod, 0600, false, 0, vamba::Privacy::owner_only },
};

TEST (AtomicFile, APrivateFileIsTheOwnersFromItsFirstByteOrAsTheFileBesideIt)
{
    TempFolder temp { "atomic-file" };
    const std::string text = "private";
    for (const auto& c : privateCases)
    {
        const auto file = temp.folder.getChildFile ("kept.json");
        const auto beside = temp.folder.getChildFile ("beside.json");
        if (c.besideBits != 0)
        {
            ASSERT_TRUE (beside.replaceWithText ("beside")) << c.label;
            ASSERT_EQ (::chmod (beside.getFullPathName().toRawUTF8(), c.besideBits), 0) << c.label;
        }

        // A umask that takes nothing away: only the create mode keeps the file private.
        const ScopedUmask mask { 0 };
        const vamba::test::ScopedFchmodStandIn standIn { c.fchmod };
        bitsWhenAsked = 0;
        // privacy starts at owner_only, so an as_file_beside result must come from the writer; it
        // is checked only when the write succeeds.
        auto privacy = vamba::Privacy::owner_only;
        const auto result = vamba::write_private_file_atomically (file, text.data(), text.size(), beside, privacy);

        EXPECT_EQ (result.wasOk(), c.written) << c.label;
        EXPECT_EQ (result.getErrorMessage(), c.written ? "" : "the file system would not keep the file private (its permissions could not be set)") << c.label;
        EXPECT_EQ (permissionsOf (file), c.bits) << c.label;
        if (c.written)
        {
            EXPECT_EQ (privacy, c.privacy) << c.label;
        }
        if (c.fchmod == observingRefusedFchmod)
        {
            // Under umask 0 the temporary was already 0600 before fchmod was asked, so the create
            // mode alone made it private.
            EXPECT_EQ (bitsWhenAsked, 0600u) << c.label;
        }
        // The target when written, plus the file beside when one was made.
        EXPECT_EQ (entriesIn (temp.folder), (c.written ? 1 : 0) + (c.besideBits != 0 ? 1 : 0)) << c.label;
        file.deleteFile();
        beside.deleteFile();
    }
}

struct TemporaryNameCase
{
    const char* name;
    bool writers;
};

// Only a dot, the prefix, exactly sixteen lowercase hex digits and .tmp match; uppercase digits,
// fifteen or seventeen digits, a non-hex letter, a missing dot and a missing or longer suffix are
// refused.
constexpr TemporaryNameCase temporaryNameCases[] = {
    { ".vamba_write_0123456789abcdef.tmp", true },
    { ".vamba_write_ffffffffffffffff.tmp", true },
    { ".0123456789abcdef.tmp", false }, // a person's file of the same look
    { ".vamba_write_0123456789ABCDEF.tmp", false },
    { ".vamba_write_0123456789abcde.tmp", false },
    { ".vamba_write_0123456789abcdef0.tmp", false },
    { ".vamba_write_0123456789abcdeg.tmp", false },
    { ".vamba_write_0123456789abcdef.tmpx", false },
    { "vamba_write_0123456789abcdef.tmp", false },
    { ".vamba_write_0123456789abcdef", false },
};

TEST (AtomicFile, OnlyItsOwnNamesAreTakenForTheWritersTemporaryFiles)
{
    for (const auto& c : temporaryNameCases)
        EXPECT_EQ (vamba::is_atomic_write_temporary_name (c.name), c.writers) << c.name;
}
} // namespace atomic_file_test

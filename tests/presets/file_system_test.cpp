/*
 * Checks two file-status helpers against entries built on a real disk. is_real_file must accept
 * only a regular file, and must refuse a link even when the link points at one. identity_of must
 * report the same identity after the file's parent folder is moved. It must report a different
 * identity after the file itself is renamed, hard-linked, rewritten, replaced, or has its times
 * changed. Each identity case runs in a fresh temporary folder. Between the two readings, one
 * function pointer does the change and tells where the file now stands.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "presets/file_system.h"
#include "tests/support/temp_folder.h"

namespace file_system_test
{
// One row of the is_real_file table: the entry's name in the test folder and the answer expected
// for it.
struct EntryCase
{
    // Printed beside a failed expectation, so the row that failed can be told apart.
    const char* label;
    const char* name;
    // True only for "file.txt": each link, the folder, the FIFO and the absent name must all be
    // refused.
    bool real_file;
};

// What the folder of the test holds, made below: a regular file, links to it and to a folder, a
// folder, a FIFO, and a name where nothing stands.
constexpr EntryCase entries[] = {
    { "a regular file", "file.txt", true },
    { "a link to a regular file", "link-to-file", false },
    { "a link to nowhere", "dangling-link", false },
    { "a folder", "folder", false },
    { "a link to a folder", "link-to-folder", false },
    { "a FIFO", "fifo", false },
    { "nothing", "missing", false },
};

// Builds every entry of the entries table in one temporary folder, then asks about each by its
// full path.
TEST (FileSystem, ARealFileIsARegularFileItselfNotALinkToOne)
{
    vamba::test::TempFolder temp { "file-system" };
    // Turns a name into a full path inside the temporary folder, as a std::string the POSIX calls
    // and is_real_file take.
    const auto at = [&temp] (const char* name) { return temp.folder.getChildFile (name).getFullPathName().toStdString(); };
    ASSERT_TRUE (temp.folder.getChildFile ("file.txt").replaceWithText ("text"));
    ASSERT_TRUE (temp.folder.getChildFile ("folder").createDirectory());
    ASSERT_EQ (::symlink (at ("file.txt").c_str(), at ("link-to-file").c_str()), 0);
    // Points at "missing", which is never made, so the link dangles; the last table row asks about
    // that same absent name.
    ASSERT_EQ (::symlink (at ("missing").c_str(), at ("dangling-link").c_str()), 0);
    ASSERT_EQ (::symlink (at ("folder").c_str(), at ("link-to-folder").c_str()), 0);
    // A FIFO is neither file nor folder, so it tests that only regular files pass, not merely "not
    // a folder".
    ASSERT_EQ (::mkfifo (at ("fifo").c_str(), 0644), 0);

    // No ASSERT here: one wrong answer is reported with its label, and the other rows are still
    // checked.
    for (const auto& c : entries)
        EXPECT_EQ (vamba::presets::is_real_file (at (c.name)), c.real_file) << c.label;
}

// Writes text in binary mode, so there is no newline translation and the size on disk equals
// text.size(). For example, "preset text" gives 11 bytes.
bool write_text (const std::filesystem::path& path, const std::string& text)
{
    // trunc rewrites an existing file in place under the same inode, which the "rewritten in
    // place" cases depend on.
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // close() sets failbit when the final flush fails, so checking good() after it also catches a
    // failed write.
    return out.good();
}

// One identity case: a change made to the file, and whether identity_of should still call it the
// same file.
struct IdentityCase
{
    const char* label;
    /** Does something to the file at `path`; answers where the file to compare now stands. */
    std::filesystem::path (*change) (const std::filesystem::path& path);
    // The identity expected to match: true only for the whole folder being moved.
    bool same;
};

// Only the first case keeps the file's own inode entry unchanged. Each of the others touches the
// file's size, its times, or puts a new inode at the path.
const IdentityCase identityCases[] = {
    { "moved with its folder", [] (const std::filesystem::path& p) {
          // Goes two levels up, to the temporary folder itself, so "pack" is renamed to a sibling
          // named "moved" and the file's path changes.
          const auto to = p.parent_path().parent_path() / "moved";
          // Renaming the parent changes only the parent's directory entries, so the file's inode
          // and its times are left alone.
          std::filesystem::rename (p.parent_path(), to);
          return to / p.filename(); }, true },
    // Renaming or linking the file itself is a change of its inode: its change time moves.
    { "renamed", [] (const std::filesystem::path& p) { const auto to = p.parent_path() / "renamed.orvelo"; std::filesystem::rename (p, to); return to; }, false },
    { "a hard link made to it", [] (const std::filesystem::path& p) { const auto to = p.parent_path() / "link.orvelo"; std::filesystem::create_hard_link (p, to); return to; }, false },
    { "rewritten in place, a byte longer", [] (const std::filesystem::path& p) { write_text (p, "preset text!"); return p; }, false },
    { "replaced by a new file of the same text", [] (const std::filesystem::path& p) {
          // The new file is written first beside the old one, then renamed over it. The path then
          // names a new inode with the same 11 bytes of text.
          const auto beside = p.parent_path() / "new.orvelo";
          write_text (beside, "preset text");
          std::filesystem::rename (beside, p);
          return p; }, false },
    { "its time set a second back", [] (const std::filesystem::path& p) {
          // lstat reads the file's current times, so only the modification time is shifted while
          // the access time stays as it was.
          struct stat info {};
          ::lstat (p.c_str(), &info);
          // Slot 0 keeps the access time. Slot 1 puts the modification time one second earlier,
          // keeping its nanoseconds.
          const struct timespec times[2] = { info.st_atim, { info.st_mtim.tv_sec - 1, info.st_mtim.tv_nsec } };
          ::utimensat (AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
          return p; }, false },
    { "rewritten in place, the same size, its modification time put back", [] (const std::filesystem::path& p) {
          // The times are taken before the rewrite so they can be put back afterwards.
          struct stat info {};
          ::lstat (p.c_str(), &info);
          // "preset TEXT" has the same 11 bytes as "preset text", so the size does not change
          // either.
          write_text (p, "preset TEXT");
          // Size and modification time now match the earlier reading, yet the case expects a
          // different identity, so identity_of must look past those two.
          const struct timespec times[2] = { info.st_atim, info.st_mtim };
          ::utimensat (AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
          return p; }, false },
};

// A fresh temporary folder per case keeps the "moved", "renamed" and "link" names of one case from
// meeting another's.
TEST (FileIdentity, TellsTheSameFileFromOneChangedOrPutInItsPlace)
{
    for (const auto& c : identityCases)
    {
        vamba::test::TempFolder temp { "identity" };
        // The file sits in a "pack" subfolder, so the first case can move a whole folder while
        // staying inside the temporary folder.
        const auto folder = std::filesystem::path { temp.folder.getFullPathName().toStdString() } / "pack";
        std::filesystem::create_directory (folder);
        const auto file = folder / "preset.orvelo";
        ASSERT_TRUE (write_text (file, "preset text")) << c.label;
        // A first reading that fails stops the case, since there would be nothing to compare with.
        const auto before = vamba::presets::identity_of (file);
        ASSERT_TRUE (before.has_value()) << c.label;

        // A file's times move at the kernel clock's tick: the change comes a tick later.
        juce::Thread::sleep (20);

        // The change runs first, and its return value is read next, because a rename moves the
        // file to a new path.
        const auto after = vamba::presets::identity_of (c.change (file));
        ASSERT_TRUE (after.has_value()) << c.label;
        // Uses only the identity's operator==, whichever way the case expects.
        EXPECT_EQ (*after == *before, c.same) << c.label;
    }
}
} // namespace file_system_test

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "presets/file_system.h"

namespace file_system_test
{
using vamba::presets::identity_of;

/** A folder of the test's own under its home, emptied first. */
std::filesystem::path fresh_folder()
{
    const auto folder = std::filesystem::path { juce::File ("~").getFullPathName().toStdString() } / "identity";
    std::filesystem::remove_all (folder);
    std::filesystem::create_directories (folder);
    return folder;
}

bool write_text (const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return out.good();
}

struct IdentityCase
{
    const char* label;
    /** Does something to the file at `path`; answers where the file to compare now stands. */
    std::filesystem::path (*change) (const std::filesystem::path& path);
    bool same;
};

const IdentityCase identityCases[] = {
    { "renamed", [] (const std::filesystem::path& p) { const auto to = p.parent_path() / "renamed.orvelo"; std::filesystem::rename (p, to); return to; }, true },
    { "a hard link to it", [] (const std::filesystem::path& p) { const auto to = p.parent_path() / "link.orvelo"; std::filesystem::create_hard_link (p, to); return to; }, true },
    { "rewritten in place, a byte longer", [] (const std::filesystem::path& p) { write_text (p, "preset text!"); return p; }, false },
    { "replaced by a new file of the same text", [] (const std::filesystem::path& p) {
          const auto beside = p.parent_path() / "new.orvelo";
          write_text (beside, "preset text");
          std::filesystem::rename (beside, p);
          return p; }, false },
    { "its time set a second back", [] (const std::filesystem::path& p) {
          struct stat info {};
          ::lstat (p.c_str(), &info);
          const struct timespec times[2] = { info.st_atim, { info.st_mtim.tv_sec - 1, info.st_mtim.tv_nsec } };
          ::utimensat (AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
          return p; }, false },
};

TEST (FileIdentity, TellsTheSameFileFromOneChangedOrPutInItsPlace)
{
    for (const auto& c : identityCases)
    {
        const auto file = fresh_folder() / "preset.orvelo";
        ASSERT_TRUE (write_text (file, "preset text")) << c.label;
        const auto before = identity_of (file);
        ASSERT_TRUE (before.has_value()) << c.label;

        const auto after = identity_of (c.change (file));
        ASSERT_TRUE (after.has_value()) << c.label;
        EXPECT_EQ (*after == *before, c.same) << c.label;
    }
}
} // namespace file_system_test

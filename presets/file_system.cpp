/*
 * Thin wrappers over lstat that answer about a path's entry itself, never a link's target, plus
 * conversions between juce::File and std::filesystem::path. Each call makes its own lstat, so two
 * answers about one path may come from different moments.
 */
#include "presets/file_system.h"

#include <sys/stat.h>

#include <cerrno>

#include <string>

namespace vamba::presets
{
std::filesystem::path to_std_path (const juce::File& file)
{
    return std::filesystem::path { file.getFullPathName().toStdString() };
}

juce::File to_juce_file (const std::filesystem::path& path)
{
    return juce::File { juce::String::fromUTF8 (path.c_str()) };
}

bool something_stands_at (const std::filesystem::path& path)
{
    struct stat info {};
    // Any lstat failure counts as nothing here, permission denied included; nothing_stands_at is
    // the strict counterpart.
    return ::lstat (path.c_str(), &info) == 0;
}

bool something_stands_at (const juce::File& file)
{
    return something_stands_at (to_std_path (file));
}

bool nothing_stands_at (const std::filesystem::path& path)
{
    struct stat info {};
    if (::lstat (path.c_str(), &info) == 0)
        return false;
    // errno is read straight after the failed lstat. ENOTDIR comes up when a part of the path is a
    // file, as in "notes.txt/x".
    return errno == ENOENT || errno == ENOTDIR;
}

bool is_link (const std::filesystem::path& path)
{
    struct stat info {};
    return ::lstat (path.c_str(), &info) == 0 && S_ISLNK (info.st_mode);
}

bool is_link (const juce::File& file)
{
    return is_link (to_std_path (file));
}

std::optional<FileIdentity> identity_of (const std::filesystem::path& path)
{
    struct stat info {};
    if (::lstat (path.c_str(), &info) != 0)
        return std::nullopt;
    return identity_from (info);
}

FileIdentity identity_from (const struct stat& info)
{
    constexpr int64_t nanosecondsPerSecond = 1000000000;
    // For example, tv_sec 2 and tv_nsec 500 give 2000000500; int64_t holds about 292 years of
    // nanoseconds either side of the epoch.
    const auto nanoseconds = [] (const struct timespec& time) { return (int64_t) time.tv_sec * nanosecondsPerSecond + time.tv_nsec; };
    return FileIdentity { info.st_dev, info.st_ino, info.st_size, nanoseconds (info.st_mtim), nanoseconds (info.st_ctim) };
}

bool is_real_folder (const std::filesystem::path& path)
{
    struct stat info {};
    // Because lstat does not follow links, a link to a folder answers false.
    return ::lstat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode);
}

bool is_real_file (const std::filesystem::path& path)
{
    struct stat info {};
    return ::lstat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode);
}
} // namespace vamba::presets

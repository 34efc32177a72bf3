#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

#include <juce_core/juce_core.h>

namespace vamba::presets
{
/** The path of a juce::File for std::filesystem and the system calls, byte for byte (JUCE keeps
    paths as UTF-8 text). */
std::filesystem::path to_std_path (const juce::File& file);

/** The juce::File of a path read from the disk (its bytes taken as UTF-8). */
juce::File to_juce_file (const std::filesystem::path& path);

/** Whether anything stands at the path, looked at without following a link: a link (a broken one
    included) stands there itself. */
bool something_stands_at (const std::filesystem::path& path);
bool something_stands_at (const juce::File& file);

/** Whether the disk says for sure that nothing stands at the path: "no such entry" (or a part of
    the path that is no folder). A link is something, whatever it points to; any other error can't
    tell, and counts as something, so a failed look never makes a path "gone". */
bool nothing_stands_at (const std::filesystem::path& path);

/** Whether the entry at the path is a symbolic link (not followed). */
bool is_link (const std::filesystem::path& path);
bool is_link (const juce::File& file);

/** What tells one file from another as far as the disk can: its device and inode, and its size,
    modification and change times, which a file rewritten in place changes (the change time even
    when the modification time is put back, as `cp -p` or `touch -r` do). A rename keeps the first
    four, so a file the program moved (with the folder it is in) is still the same file; a hard link
    shares them too, so a file is known by its path together with these. */
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    /** Nanoseconds since the epoch. */
    int64_t modified = 0;
    /** The inode's change time, nanoseconds since the epoch: no call of a program sets it back. */
    int64_t changed = 0;

    bool operator== (const FileIdentity&) const = default;
};

/** The identity of what stands at the path, read without following a link (a linked preset is
    known by its link); none when nothing can be read there. */
std::optional<FileIdentity> identity_of (const std::filesystem::path& path);

/** The identity of a file from what stat or fstat read of it. */
FileIdentity identity_from (const struct stat& info);

/** Whether the entry at the path is a folder itself, not a link to one nor anything else. */
bool is_real_folder (const std::filesystem::path& path);

/** Whether the entry at the path is a regular file itself, not a link to one nor anything else. */
bool is_real_file (const std::filesystem::path& path);
} // namespace vamba::presets

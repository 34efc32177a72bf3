#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

namespace vamba::gui::presets
{
/** What names one file whatever its path: its device and inode. A rename keeps both, so a file
    the program moved (with the folder it is in) is still known as the same file. */
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;

    bool operator== (const FileIdentity&) const = default;
};

/** The identity of what stands at the path, read without following a link (a linked preset is
    known by its link); none when nothing can be read there. */
std::optional<FileIdentity> identity_of (const std::string& path);
} // namespace vamba::gui::presets

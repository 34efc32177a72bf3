/*
 * Reads a path's device and inode with lstat, giving none when the call fails.
 */
#include "gui/presets/file_identity.h"

#include <sys/stat.h>

namespace vamba::gui::presets
{
std::optional<FileIdentity> identity_of (const std::string& path)
{
    struct stat status {};
    if (::lstat (path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity { status.st_dev, status.st_ino };
}
} // namespace vamba::gui::presets

/*
 * Replaces a file by writing the bytes to a hidden temporary sibling and then renaming that
 * sibling over the target. The target therefore holds either its old content or all of the new.
 */
#include "presets/atomic_file_write.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace vamba::presets
{
bool replace_file_atomically (const juce::File& target, const void* data, size_t numBytes)
{
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory() || target.isDirectory())
        return false;

    // Named ".tmp" at the end so a scan that looks for preset files never takes it for one.
    const auto temp = folder.getNonexistentChildFile ("." + target.getFileName(), ".tmp", false);
    {
        // The temporary sits in the target's folder, so the rename stays within one file system.
        std::ofstream out (temp.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
        if (! out.is_open())
            return false;
        out.write (static_cast<const char*> (data), (std::streamsize) numBytes);
        // Closing before the fail check catches errors raised while flushing buffered bytes, and
        // it releases the file before the rename.
        out.close();
        if (out.fail())
        {
            temp.deleteFile();
            return false;
        }
    }

    std::error_code error;
    std::filesystem::rename (temp.getFullPathName().toStdString(), target.getFullPathName().toStdString(), error);
    if (error)
    {
        temp.deleteFile();
        return false;
    }
    return true;
}
} // namespace vamba::presets

#pragma once

#include <string>
#include <unordered_set>

namespace vamba::presets
{
/** What a rescan learnt of the disk, for keeping the preset metadata: an entry leaves the file only
    when its pack or preset is known to be gone, its name absent from a folder that was read whole.
    A folder that could not be read (no permission, a disk error, a link whose drive is away) keeps
    every entry below it, so the tags are there again when the folder comes back. */
struct KnownPaths
{
    /** The preset root, without a trailing separator. */
    std::string root;
    /** False when the root could not be read whole: no pack is known gone. */
    bool root_read_whole = true;
    /** The pack folders (readable or not), their preset files (readable or not, links whose
        target is away included) and the initial preset when it is there. */
    std::unordered_set<std::string> listed;
    /** The pack folders that were read whole. */
    std::unordered_set<std::string> packs_read_whole;
    /** The initial preset's full path, and whether it is known to be missing. */
    std::string initial_preset;
    bool initial_preset_gone = false;

    /** Whether the entry of this path is known to name nothing any more. Never for the INIT pack's
        empty key, nor for a path outside the root other than the initial preset: no folder there
        was read. */
    bool known_gone (const std::string& path) const;
};
} // namespace vamba::presets

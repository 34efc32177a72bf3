#include "presets/known_paths.h"

namespace vamba::presets
{
bool KnownPaths::known_gone (const std::string& path) const
{
    if (path.empty() || listed.contains (path))
        return false;
    if (path == initial_preset)
        return initial_preset_gone;

    const auto inside = root + '/';
    if (! root_read_whole || root.empty() || ! path.starts_with (inside))
        return false;

    // The pack folder the path lies in (or is): absent from the root's listing, or read whole
    // without this name, it is gone.
    const auto packEnd = path.find ('/', inside.size());
    const auto pack = path.substr (0, packEnd);
    return ! listed.contains (pack) || packs_read_whole.contains (pack);
}
} // namespace vamba::presets

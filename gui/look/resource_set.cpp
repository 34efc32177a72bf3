/*
 * Finds files by a linear scan of the file-name table, where the first match wins and a miss gives
 * -1. Opening passes that index's resource name to the lookup function.
 */
#include "gui/look/resource_set.h"

#include <system_error>

namespace vamba::gui
{
int Resource_Set::index_of (std::string_view name) const noexcept
{
    for (int i = 0; i < count; ++i)
        if (name == file_names[i])
            return i;
    return -1;
}

bool Resource_Set::contains (std::string_view name) const noexcept
{
    return index_of (name) >= 0;
}

std::span<const char> Resource_Set::open (std::string_view name) const
{
    const auto index = index_of (name);
    if (index < 0)
        throw std::system_error (std::make_error_code (std::errc::no_such_file_or_directory), std::string (name));

    int size = 0;
    // The span's length is the size the lookup writes back into `size`, which starts at 0.
    const auto* data = lookup (resource_names[index], size);
    return { data, static_cast<size_t> (size) };
}
} // namespace vamba::gui

#pragma once

#include <span>
#include <string_view>

namespace vamba::gui
{
/** A read-only set of files compiled into the program, opened by file name. The bytes of every
    file live as long as the program, so callers keep the span and copy nothing. */
class Resource_Set
{
public:
    /** Finds a file's bytes by its mangled resource name; null when absent. */
    using Lookup = const char* (*) (const char* resource_name, int& size);

    constexpr Resource_Set (const char* const* resource_names_, const char* const* file_names_, int count_, Lookup lookup_) noexcept
        : resource_names (resource_names_), file_names (file_names_), count (count_), lookup (lookup_)
    {
    }

    /** The bytes of the file named `file_name` (its own name, without folder). Throws
        std::system_error with std::errc::no_such_file_or_directory when the set has no such file. */
    std::span<const char> open (std::string_view file_name) const;

    bool contains (std::string_view file_name) const noexcept;

    int size() const noexcept { return count; }
    std::string_view file_name (int index) const noexcept { return file_names[index]; }

private:
    int index_of (std::string_view file_name) const noexcept;

    const char* const* resource_names;
    const char* const* file_names;
    int count;
    Lookup lookup;
};
} // namespace vamba::gui

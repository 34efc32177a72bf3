#pragma once

#include <cstdint>

/** The largest files the program reads, by kind. Anything larger is refused unread (with one log
    line at the caller): a link to /dev/zero or a runaway file must not fill memory. */
namespace vamba::file_limits
{
/** A preset (the initial one included) or a voice preset: a full preset holds about 1,040
    parameters in some 50 kB; a hundred times that leaves room for hand-edited files. */
inline constexpr int64_t preset_bytes = 4 << 20;

/** The global settings file: a handful of values. */
inline constexpr int64_t settings_bytes = 1 << 20;

/** A pack image or the default thumbnail. */
inline constexpr int64_t image_bytes = 16 << 20;

/** The preset metadata file, whose size follows the catalogue: one entry per pack and preset,
    each its full path (at most 4096 bytes, two per UTF-16 unit) and a small object. The fixed part
    keeps the entries of packs and presets that were removed since the file was written. */
inline constexpr int64_t metadata_bytes_fixed = 1 << 20;
inline constexpr int64_t metadata_bytes_per_entry = 2 * 4096 + 256;

inline constexpr int64_t metadata_bytes (int64_t numEntries) { return metadata_bytes_fixed + numEntries * metadata_bytes_per_entry; }

/** Metadata changes kept at a quit for the next start: each a path and a small value, and a run
    makes a few hundred at most. Read again at every metadata write while it waits, so a larger
    file is refused by its size, unread. */
inline constexpr int64_t waiting_metadata_bytes = 1 << 20;
} // namespace vamba::file_limits

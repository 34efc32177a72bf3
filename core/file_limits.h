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

/** The preset metadata file: one entry per pack and preset, each its full path (two bytes per
    UTF-16 unit) and a small object, some 300 bytes for a usual path. One figure for every read and
    every write, whatever listing is at hand, so a file the program wrote is never refused by its
    own later read: 100,000 presets take about 30 MB, and twice that leaves room for long paths. */
inline constexpr int64_t metadata_bytes = 64 << 20;

/** Metadata changes kept at a quit for the next start: each a path and a small value, and a run
    makes a few hundred at most. Read again at every metadata write while it waits, so a larger
    file is refused by its size, unread. */
inline constexpr int64_t waiting_metadata_bytes = 1 << 20;
} // namespace vamba::file_limits

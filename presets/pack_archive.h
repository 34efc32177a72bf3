#pragma once

#include <juce_core/juce_core.h>

#include "presets/pack_requests.h"
#include "presets/preset_database.h"

namespace vamba::presets
{
/** The extension of a pack archive. */
inline constexpr const char* pack_archive_extension = ".zorvelo";

/** Shows "Export pack: <name>", lets the person choose a folder and writes "<name>.zorvelo" there.
    A failed write is reported in the panel; nothing is rescanned. */
void export_pack (const PresetDatabase::PackInfo& pack, const PackServices& services);

/** Lets the person choose pack archives, imports each in the chooser's order, reports the archives
    that were refused, then rescans once (also when none was chosen). */
void import_packs (const PackServices& services);
} // namespace vamba::presets

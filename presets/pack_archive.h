#pragma once

#include <juce_core/juce_core.h>

#include "presets/pack_requests.h"
#include "presets/preset_database.h"

namespace vamba::presets
{
/** The extension of a pack archive. */
inline constexpr const char* pack_archive_extension = ".zorvelo";

/** Shows "Export pack: <name>", lets the person choose a folder and writes "<name>.zorvelo" there
    on the browser's worker; an archive of that name already there is replaced only when the person
    confirms the overwrite question. A failed write is reported in the panel; nothing is rescanned. */
void export_pack (const PresetDatabase::PackInfo& pack, const PackServices& services);

/** Lets the person choose pack archives and imports each in the chooser's order, one after the
    other on the browser's worker. An archive named like an existing pack first asks "A pack named
    "<name>" already exists." / "Replace its <n> presets?": confirm replaces it, cancel leaves it as
    it was. Then reports the archives that were refused and rescans once (also when none was
    chosen). */
void import_packs (const PackServices& services);
} // namespace vamba::presets

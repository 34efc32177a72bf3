#include "presets/pack_archive.h"

namespace vamba::presets
{
void export_pack (const PresetDatabase::PackInfo&, const PackServices&) {}
void import_packs (const PackServices&) {}
} // namespace vamba::presets

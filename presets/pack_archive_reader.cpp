#include "presets/pack_archive_reader.h"

#include "core/file_limits.h"

namespace vamba::presets
{
PackArchiveLimits default_pack_archive_limits() { return { .preset_bytes = file_limits::preset_bytes, .image_bytes = 10'000'000 }; }
juce::Result import_pack_archive (const juce::File&, const PackArchiveLimits&) { return juce::Result::fail ("not yet"); }
} // namespace vamba::presets

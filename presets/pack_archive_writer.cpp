#include "presets/pack_archive_writer.h"

namespace vamba::presets
{
PackArchiveContents archive_contents_of (const PresetDatabase::PackInfo&) { return {}; }
juce::Result write_pack_archive (const PackArchiveContents&, const juce::File&) { return juce::Result::fail ("not yet"); }
} // namespace vamba::presets

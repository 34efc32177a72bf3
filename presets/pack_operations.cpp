#include "presets/pack_operations.h"

namespace vamba::presets
{
void create_pack (const PackServices&) {}
void rename_pack (const PresetDatabase::PackInfo&, const PackServices&) {}
void choose_pack_image (const PresetDatabase::PackInfo&, const PackServices&) {}
void delete_pack (const PresetDatabase::PackInfo&, const PackServices&) {}
juce::Result create_pack_named (const juce::String&) { return juce::Result::fail ("not yet"); }
juce::Result rename_pack_to (const PresetDatabase::PackInfo&, const juce::String&) { return juce::Result::fail ("not yet"); }
juce::Result set_pack_image (const PresetDatabase::PackInfo&, const juce::File&) { return juce::Result::fail ("not yet"); }
juce::Result delete_pack_files (const PresetDatabase::PackInfo&) { return juce::Result::fail ("not yet"); }
} // namespace vamba::presets

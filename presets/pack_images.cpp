#include "presets/pack_images.h"

namespace vamba::presets
{
juce::File pack_thumbnails_folder() { return {}; }
std::optional<juce::File> next_stock_image() { return std::nullopt; }
juce::Result copy_pack_image (const juce::File&, const juce::String&, int64_t) { return juce::Result::fail ("not yet"); }
void remove_pack_images (const juce::String&, const juce::File&) {}
bool has_image_extension (const juce::String&) { return false; }
} // namespace vamba::presets

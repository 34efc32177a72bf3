#include "gui/presets/pack_image.h"

#include "core/file_limits.h"
#include "core/regular_file.h"

namespace vamba::gui::presets
{
juce::Image loadPackImage (std::string_view imagePath)
{
    const auto path = juce::String::fromUTF8 (imagePath.data(), (int) imagePath.size());
    if (! juce::File::isAbsolutePath (path))
        return {};

    // Through the size-capped reader: a pack folder may hold anything under the image's name.
    RegularFileInputStream stream (juce::File (path), file_limits::image_bytes);
    if (! stream.openedOk())
        return {};
    return juce::ImageFileFormat::loadFrom (stream);
}
} // namespace vamba::gui::presets

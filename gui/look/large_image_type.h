#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vamba::gui
{
/** Software images whose pixels live in memory the kernel may back with huge pages. The two editor
    backgrounds hold 44 MB of pixels that are written once when an editor opens: in 4 kB pages
    that is eleven thousand page faults, which on some systems (virtual machines above all) cost
    more than decoding the pixels. Otherwise the images behave as the framework's software images:
    same pixel layout, same renderer. */
class Large_Image_Type : public juce::ImageType
{
public:
    juce::ImagePixelData::Ptr create (juce::Image::PixelFormat format, int width, int height, bool clear_image) const override;
    int getTypeID() const override;
};
} // namespace vamba::gui

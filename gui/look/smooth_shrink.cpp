/*
 * Shrinks an image by converting it to ARGB, halving it by 2 x 2 averages while both sides stay
 * above twice the target, then resampling once at high quality unless the halving already reached
 * the exact size.
 */
#include "gui/look/smooth_shrink.h"

#include <algorithm>

namespace vamba::gui
{
namespace smooth_shrink
{
    /** Half the size (rounded up): each pixel the mean of its 2 x 2 source pixels, premultiplied, the
        last row or column repeated where the source size is odd. */
    juce::Image halved (const juce::Image& source)
    {
        // Odd sizes round up: a width of 5 gives 3, and the third column reads source columns 4
        // and min(5, 4) = 4.
        const int width = std::max (1, (source.getWidth() + 1) / 2);
        const int height = std::max (1, (source.getHeight() + 1) / 2);
        juce::Image result (juce::Image::ARGB, width, height, false);
        const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
        const int last_x = source.getWidth() - 1;
        const int last_y = source.getHeight() - 1;

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                uint32_t a = 0, r = 0, g = 0, b = 0;
                for (int dy = 0; dy < 2; ++dy)
                {
                    for (int dx = 0; dx < 2; ++dx)
                    {
                        // Pixels are read as PixelARGB, so the source must be ARGB;
                        // shrink_smoothly converts it before halving.
                        const auto* pixel = reinterpret_cast<const juce::PixelARGB*> (
                            in.getPixelPointer (std::min (2 * x + dx, last_x), std::min (2 * y + dy, last_y)));
                        a += pixel->getAlpha();
                        r += pixel->getRed();
                        g += pixel->getGreen();
                        b += pixel->getBlue();
                    }
                }
                // Adding 2 rounds each mean to the nearest value; sums reach at most 4 x 255 =
                // 1020, which divides back into 0 to 255.
                auto* target = reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (x, y));
                *target = juce::PixelARGB ((juce::uint8) ((a + 2) / 4), (juce::uint8) ((r + 2) / 4), (juce::uint8) ((g + 2) / 4),
                                           (juce::uint8) ((b + 2) / 4));
            }
        }
        return result;
    }
} // namespace smooth_shrink

juce::Image shrink_smoothly (const juce::Image& source, int width, int height)
{
    width = std::max (1, width);
    height = std::max (1, height);
    auto image = source.convertedToFormat (juce::Image::ARGB);
    // Both sides must exceed twice the target. Shrinking 1000 x 800 to 100 x 80 halves to 500 x
    // 400, then 250 x 200, then 125 x 100, and stops there because 125 is not above 200.
    while (image.getWidth() > 2 * width && image.getHeight() > 2 * height)
        image = smooth_shrink::halved (image);
    if (image.getWidth() == width && image.getHeight() == height)
        return image;
    return image.rescaled (width, height, juce::Graphics::highResamplingQuality);
}
} // namespace vamba::gui

#pragma once

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace vamba::test
{
/** How far a picture lies from its reference: the mean absolute difference of each channel
    (red, green, blue, alpha, premultiplied, in 0-255 steps) over the whole picture, and the
    largest patch of pixels that differ plainly (8-connected pixels where some channel differs by
    more than the threshold). The mean catches a change spread thin over the picture (a shade, a
    shifted layout); the patch catches a small thing that is there in one and not in the other. */
struct Image_Difference
{
    bool same_size = false;
    std::array<double, 4> channel_means {};
    int region_pixels = 0;
    juce::Rectangle<int> region;

    double largest_channel_mean() const { return *std::max_element (channel_means.begin(), channel_means.end()); }
};

/** What two renders of one view may differ by: rounding in the rasteriser and the image codec,
    antialiasing that falls a little differently, but not a moved, missing or recoloured part. */
struct Image_Tolerance
{
    /** Largest mean absolute difference of any channel, in 0-255 steps. */
    double channel_mean = 1.0;
    /** A pixel differs plainly when some channel differs by more than this. */
    int pixel_threshold = 40;
    /** Largest patch of plainly differing pixels, in pixels. */
    int region_pixels = 16;
};

namespace image_difference_detail
{
    /** The picture as premultiplied ARGB, so that fully transparent pixels compare equal
        whatever colour they carry. */
    inline juce::Image as_argb (const juce::Image& image)
    {
        return image.getFormat() == juce::Image::ARGB ? image : image.convertedToFormat (juce::Image::ARGB);
    }

    /** The premultiplied channels of a pixel in red, green, blue, alpha order. */
    inline std::array<int, 4> channels (const juce::Image::BitmapData& data, int x, int y)
    {
        const auto* pixel = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
        return { pixel->getRed(), pixel->getGreen(), pixel->getBlue(), pixel->getAlpha() };
    }
} // namespace image_difference_detail

/** Compares a picture with its reference; pictures of different sizes differ entirely. */
inline Image_Difference image_difference (const juce::Image& picture, const juce::Image& reference, int pixel_threshold)
{
    Image_Difference result;
    result.same_size = picture.isValid() && reference.isValid() && picture.getBounds() == reference.getBounds();
    if (! result.same_size)
        return result;

    const auto a = image_difference_detail::as_argb (picture);
    const auto b = image_difference_detail::as_argb (reference);
    const juce::Image::BitmapData da { a, juce::Image::BitmapData::readOnly };
    const juce::Image::BitmapData db { b, juce::Image::BitmapData::readOnly };
    const int width = a.getWidth(), height = a.getHeight();

    std::array<double, 4> sums {};
    std::vector<char> differs ((size_t) width * (size_t) height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto pa = image_difference_detail::channels (da, x, y);
            const auto pb = image_difference_detail::channels (db, x, y);
            int largest = 0;
            for (size_t c = 0; c < 4; ++c)
            {
                const auto off = std::abs (pa[c] - pb[c]);
                sums[c] += off;
                largest = std::max (largest, off);
            }
            differs[(size_t) y * (size_t) width + (size_t) x] = largest > pixel_threshold ? 1 : 0;
        }
    const auto count = (double) width * (double) height;
    for (size_t c = 0; c < 4; ++c)
        result.channel_means[c] = sums[c] / count;

    // Each patch flooded once from its first pixel; a pixel joins when it touches the patch at a
    // side or a corner, as the strokes of a glyph or a thin line do.
    std::vector<int> stack;
    for (int start = 0; start < width * height; ++start)
    {
        if (differs[(size_t) start] != 1)
            continue;
        differs[(size_t) start] = 2;
        stack.assign (1, start);
        int pixels = 0;
        juce::Rectangle<int> box { start % width, start / width, 1, 1 };
        while (! stack.empty())
        {
            const auto at = stack.back();
            stack.pop_back();
            ++pixels;
            const int x = at % width, y = at / width;
            box = box.getUnion ({ x, y, 1, 1 });
            for (int ny = std::max (0, y - 1); ny <= std::min (height - 1, y + 1); ++ny)
                for (int nx = std::max (0, x - 1); nx <= std::min (width - 1, x + 1); ++nx)
                    if (auto& mark = differs[(size_t) ny * (size_t) width + (size_t) nx]; mark == 1)
                    {
                        mark = 2;
                        stack.push_back (ny * width + nx);
                    }
        }
        if (pixels > result.region_pixels)
        {
            result.region_pixels = pixels;
            result.region = box;
        }
    }
    return result;
}

/** True when the difference stays within every bound of the tolerance. */
inline bool within (const Image_Difference& difference, const Image_Tolerance& tolerance)
{
    return difference.same_size && difference.largest_channel_mean() <= tolerance.channel_mean
        && difference.region_pixels <= tolerance.region_pixels;
}

/** A picture for a person looking for the difference: the reference faded to grey, the pixels
    that differ plainly in red and those that differ a little in yellow. */
inline juce::Image difference_picture (const juce::Image& picture, const juce::Image& reference, int pixel_threshold)
{
    if (! picture.isValid() || ! reference.isValid() || picture.getBounds() != reference.getBounds())
        return picture.isValid() ? picture.createCopy() : reference.createCopy();

    const auto a = image_difference_detail::as_argb (picture);
    const auto b = image_difference_detail::as_argb (reference);
    const juce::Image::BitmapData da { a, juce::Image::BitmapData::readOnly };
    const juce::Image::BitmapData db { b, juce::Image::BitmapData::readOnly };
    juce::Image out { juce::Image::RGB, a.getWidth(), a.getHeight(), false };
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto pa = image_difference_detail::channels (da, x, y);
            const auto pb = image_difference_detail::channels (db, x, y);
            int largest = 0;
            for (size_t c = 0; c < 4; ++c)
                largest = std::max (largest, std::abs (pa[c] - pb[c]));
            const auto grey = (juce::uint8) ((pb[0] + pb[1] + pb[2]) / 12);
            out.setPixelAt (x, y, largest > pixel_threshold ? juce::Colours::red
                                  : largest > 2            ? juce::Colours::yellow
                                                           : juce::Colour (grey, grey, grey));
        }
    return out;
}
} // namespace vamba::test

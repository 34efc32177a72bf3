#include <utility>

#include <gtest/gtest.h>

#include "testing/image_difference.h"

namespace
{
using vamba::test::Image_Tolerance;
using vamba::test::image_difference;
using vamba::test::within;

/** A view-like picture: a dark ground, a light panel with a border, a coloured block. */
juce::Image drawing (juce::Point<int> block_at = { 60, 40 }, juce::Colour block = juce::Colour (0xFFE0902Au))
{
    juce::Image image { juce::Image::ARGB, 200, 120, true };
    juce::Graphics g { image };
    g.fillAll (juce::Colour (0xFF1B1B1Bu));
    g.setColour (juce::Colour (0xFFE5E5E5u));
    g.drawRoundedRectangle ({ 10.5f, 10.5f, 180.0f, 100.0f }, 6.0f, 2.0f);
    g.setColour (block);
    g.fillRect (juce::Rectangle<int> { block_at.x, block_at.y, 24, 24 });
    return image;
}

/** The picture with every channel of every pixel moved by up to `amount` steps, the same way
    every time. */
juce::Image with_noise (const juce::Image& image, int amount)
{
    auto noisy = image.createCopy();
    juce::Random random { 7 };
    for (int y = 0; y < noisy.getHeight(); ++y)
        for (int x = 0; x < noisy.getWidth(); ++x)
        {
            const auto c = noisy.getPixelAt (x, y);
            const auto move = [&] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, v + random.nextInt ({ -amount, amount + 1 })); };
            noisy.setPixelAt (x, y, juce::Colour (move (c.getRed()), move (c.getGreen()), move (c.getBlue())));
        }
    return noisy;
}

const Image_Tolerance tolerance {};

TEST (ImageDifference, IdenticalPicturesDoNotDiffer)
{
    const auto difference = image_difference (drawing(), drawing(), tolerance.pixel_threshold);
    EXPECT_TRUE (difference.same_size);
    for (auto mean : difference.channel_means)
        EXPECT_EQ (mean, 0.0);
    EXPECT_EQ (difference.region_pixels, 0);
    EXPECT_TRUE (within (difference, tolerance));
}

TEST (ImageDifference, SmallNoiseEverywherePasses)
{
    // Three steps either way on every channel: a mean of 1.7 on the colour channels, below the
    // threshold everywhere. The default bound on the mean is tighter than that, so a looser one.
    const auto difference = image_difference (with_noise (drawing(), 3), drawing(), tolerance.pixel_threshold);
    EXPECT_EQ (difference.region_pixels, 0);
    EXPECT_NEAR (difference.channel_means[0], 12.0 / 7.0, 0.1);
    EXPECT_EQ (difference.channel_means[3], 0.0);
    EXPECT_TRUE (within (difference, { .channel_mean = 2.0 }));
    EXPECT_FALSE (within (difference, tolerance));

    // One step either way on every channel of every pixel (a mean of 2/3), more than the
    // rasteriser's rounding gives: within the default bounds.
    EXPECT_TRUE (within (image_difference (with_noise (drawing(), 1), drawing(), tolerance.pixel_threshold), tolerance));
}

TEST (ImageDifference, AFewStrayPixelsPass)
{
    auto picture = drawing();
    for (auto [x, y] : { std::pair { 3, 3 }, std::pair { 150, 90 }, std::pair { 151, 91 }, std::pair { 30, 100 } })
        picture.setPixelAt (x, y, juce::Colours::white);
    const auto difference = image_difference (picture, drawing(), tolerance.pixel_threshold);
    EXPECT_EQ (difference.region_pixels, 2); // the two that touch at a corner
    EXPECT_EQ (difference.region, juce::Rectangle<int> (150, 90, 2, 2));
    EXPECT_TRUE (within (difference, tolerance));
}

TEST (ImageDifference, AMovedBlockFails)
{
    // Moved 6 pixels right: a 6 x 24 strip uncovered on the left and one covered on the right.
    const auto difference = image_difference (drawing ({ 66, 40 }), drawing(), tolerance.pixel_threshold);
    EXPECT_EQ (difference.region_pixels, 6 * 24);
    EXPECT_EQ (difference.region, juce::Rectangle<int> (60, 40, 6, 24)); // the first of the two equal strips
    EXPECT_FALSE (within (difference, tolerance));
}

TEST (ImageDifference, ARecolouredBlockFails)
{
    const auto difference = image_difference (drawing ({ 60, 40 }, juce::Colour (0xFF2A90E0u)), drawing(), tolerance.pixel_threshold);
    EXPECT_EQ (difference.region_pixels, 24 * 24);
    EXPECT_EQ (difference.region, juce::Rectangle<int> (60, 40, 24, 24));
    EXPECT_FALSE (within (difference, tolerance));
}

TEST (ImageDifference, AMissingPanelFailsOnItsMeanThoughNoPixelDiffersPlainly)
{
    // A panel a little lighter than the ground: every pixel under it within the threshold.
    auto picture = drawing();
    {
        juce::Graphics g { picture };
        g.setColour (juce::Colour (0xFF2B2B2Bu));
        g.fillRect (0, 0, 200, 60);
    }
    auto reference = drawing();
    {
        juce::Graphics g { reference };
        g.setColour (juce::Colour (0xFF1B1B1Bu));
        g.fillRect (0, 0, 200, 60);
    }
    const auto difference = image_difference (picture, reference, tolerance.pixel_threshold);
    EXPECT_EQ (difference.region_pixels, 0);
    EXPECT_NEAR (difference.channel_means[0], 8.0, 0.01); // 16 steps over half the picture
    EXPECT_FALSE (within (difference, tolerance));
}

TEST (ImageDifference, PicturesOfOtherSizesDiffer)
{
    const auto smaller = drawing().rescaled (100, 60);
    EXPECT_FALSE (image_difference (smaller, drawing(), tolerance.pixel_threshold).same_size);
    EXPECT_FALSE (within (image_difference (smaller, drawing(), tolerance.pixel_threshold), tolerance));
    EXPECT_FALSE (within (image_difference ({}, drawing(), tolerance.pixel_threshold), tolerance));
}

TEST (ImageDifference, TransparentPixelsCompareWhateverColourTheyHold)
{
    juce::Image a { juce::Image::ARGB, 8, 8, true }, b { juce::Image::ARGB, 8, 8, true };
    b.clear (b.getBounds(), juce::Colours::red.withAlpha ((juce::uint8) 0));
    EXPECT_TRUE (within (image_difference (a, b, tolerance.pixel_threshold), tolerance));
}
} // namespace

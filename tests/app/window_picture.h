/*
 * Tools that read a window's pixels from the X server and reduce them to numbers the window tests
 * compare: a mean brightness shows whether anything has painted, and a mean difference shows
 * whether an area has changed.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <X11/Xutil.h>

#include <cmath>

#include "tests/app/app_windows.h"

namespace vamba::test
{
/** What the window shows on the screen now, read from the X server (a 24-bit display). */
inline juce::Image window_picture (Display& x, unsigned long window, int width, int height)
{
    if (x.display == nullptr || x.x.XGetImage == nullptr)
        return {};
    // The whole window in the ZPixmap format. A null result, for example on an unviewable window,
    // gives an invalid image.
    XImage* shown = x.x.XGetImage (x.display, (Window) window, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap);
    if (shown == nullptr)
        return {};

    juce::Image picture (juce::Image::RGB, width, height, false);
    {
        const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
            {
                const auto value = XGetPixel (shown, column, row);
                // Each pixel is read as 0xRRGGBB, the 24-bit layout this function expects, so red
                // is bits 16 to 23.
                pixels.setPixelColour (column, row, juce::Colour ((juce::uint8) ((value >> 16) & 0xff), (juce::uint8) ((value >> 8) & 0xff), (juce::uint8) (value & 0xff)));
            }
    }
    // The XImage belongs to the caller of XGetImage and is freed only after every pixel has been
    // copied.
    XDestroyImage (shown);
    return picture;
}

/** The mean brightness of a picture, from 0 (black) to 1 (white). */
inline double mean_brightness (const juce::Image& picture)
{
    if (! picture.isValid())
        return 0.0;
    double sum = 0.0;
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    for (int row = 0; row < picture.getHeight(); ++row)
        for (int column = 0; column < picture.getWidth(); ++column)
            sum += pixels.getPixelColour (column, row).getBrightness();
    // An invalid picture counts as 0 (black), so a wait for brightness above a threshold keeps
    // waiting.
    return sum / (double) (picture.getWidth() * picture.getHeight());
}

/** The mean difference of two pictures of one size, per channel, from 0 to 1. */
inline double mean_difference (const juce::Image& a, const juce::Image& b)
{
    // Pictures that are invalid or of different sizes count as wholly different (1), so a check
    // for a difference below a threshold fails.
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return 1.0;
    double sum = 0.0;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly), pb (b, juce::Image::BitmapData::readOnly);
    for (int row = 0; row < a.getHeight(); ++row)
        for (int column = 0; column < a.getWidth(); ++column)
        {
            const auto ca = pa.getPixelColour (column, row), cb = pb.getPixelColour (column, row);
            sum += std::abs ((int) ca.getRed() - (int) cb.getRed()) + std::abs ((int) ca.getGreen() - (int) cb.getGreen()) + std::abs ((int) ca.getBlue() - (int) cb.getBlue());
        }
    // Normalised by the largest possible sum: a black and a white 1 x 1 picture give 765 / 765 =
    // 1.
    return sum / (3.0 * 255.0 * a.getWidth() * a.getHeight());
}
} // namespace vamba::test

/*
 * Checks decode_png against the framework's own PNG loader on every skin image in the GUI
 * resources, on small images written on the spot in translucent and opaque formats, and on byte
 * runs that are empty, cut short or not a PNG at all. same_pixels compares format, then size, then
 * each pixel, and fails at the first difference with its position and both colours.
 * both_decoders_agree encodes an image to PNG in memory and feeds the same bytes to both decoders.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/look/gui_resources.h"
#include "gui/look/image_cache.h"
#include "gui/look/png_decoder.h"

namespace vamba::gui
{
namespace png_decoder_test
{
    /** Both images hold the same format, size and pixels. */
    ::testing::AssertionResult same_pixels (const juce::Image& ours, const juce::Image& framework)
    {
        if (ours.getFormat() != framework.getFormat())
            return ::testing::AssertionFailure() << "format " << (int) ours.getFormat() << " instead of " << (int) framework.getFormat();
        if (ours.getBounds() != framework.getBounds())
            return ::testing::AssertionFailure() << "size " << ours.getBounds().toString() << " instead of " << framework.getBounds().toString();
        // Rows then columns, so the message names the first differing pixel in reading order; the
        // bounds check above keeps both images the same size here.
        for (int y = 0; y < ours.getHeight(); ++y)
            for (int x = 0; x < ours.getWidth(); ++x)
                if (ours.getPixelAt (x, y) != framework.getPixelAt (x, y))
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << ours.getPixelAt (x, y).toDisplayString (true)
                                                         << " instead of " << framework.getPixelAt (x, y).toDisplayString (true);
        return ::testing::AssertionSuccess();
    }

    /** The image written as a PNG file, decoded by both decoders. */
    ::testing::AssertionResult both_decoders_agree (const juce::Image& source)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (source, out);
        return same_pixels (decode_png (out.getData(), out.getDataSize()), juce::ImageFileFormat::loadFrom (out.getData(), out.getDataSize()));
    }

// The skins are what the decoder serves: opaque backgrounds and translucent controls alike.
TEST (DecodePng, GivesTheFrameworksPixelsForEverySkin)
{
    for (const auto& skin : image_tags)
    {
        // The skin's position in image_tags, taken from its address, is cast to the tag that names
        // its file.
        const auto file_name = skin_image_file ((skin::Image_Tag) (&skin - image_tags.data()));
        SCOPED_TRACE (file_name);
        const auto bytes = gui_resources.open (file_name.toStdString());
        EXPECT_TRUE (same_pixels (decode_png (bytes.data(), bytes.size()), juce::ImageFileFormat::loadFrom (bytes.data(), bytes.size())));
    }
}

TEST (DecodePng, KeepsTranslucencyPremultipliedAndOpaqueImagesWithoutAlpha)
{
    juce::Image translucent { juce::Image::ARGB, 3, 2, true };
    translucent.setPixelAt (0, 0, juce::Colour (0x80ff8040));
    // A near-transparent white pixel, whose premultiplied channels come out tiny, so any
    // difference in how the two decoders round them shows.
    translucent.setPixelAt (1, 0, juce::Colour (0x01ffffff));
    translucent.setPixelAt (2, 1, juce::Colour (0xff102030));
    EXPECT_TRUE (both_decoders_agree (translucent));

    // An RGB image has no alpha channel, so the format check in same_pixels also catches a decoder
    // that adds one.
    juce::Image opaque { juce::Image::RGB, 5, 4, true };
    opaque.setPixelAt (4, 3, juce::Colour (0xff123456));
    EXPECT_TRUE (both_decoders_agree (opaque));
}

TEST (DecodePng, BytesThatAreNoImageGiveANullImage)
{
    const auto bytes = gui_resources.open ("Vamba_Fader_D.png");
    struct Case
    {
        const char* what;
        size_t size;
    };
    // Eight bytes hold only the PNG signature, twenty end inside the header chunk, and half the
    // file ends inside the image data.
    for (const auto& c : { Case { "empty", 0 }, Case { "signature only", 8 }, Case { "cut in the header", 20 }, Case { "cut in the pixel data", bytes.size() / 2 } })
    {
        SCOPED_TRACE (c.what);
        EXPECT_FALSE (decode_png (bytes.data(), c.size).isValid());
    }
    const char text[] = "not an image at all";
    EXPECT_FALSE (decode_png (text, sizeof (text)).isValid());
}
} // namespace png_decoder_test
} // namespace vamba::gui

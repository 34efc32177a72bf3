#pragma once

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace vamba::test
{
namespace pack_image_bytes
{
    inline void put32 (std::string& out, uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char ((v >> shift) & 0xff);
    }

    /** One PNG chunk: length, type, data, CRC over type and data. */
    inline std::string chunk (const char* type, const std::string& data)
    {
        std::string out;
        put32 (out, (uint32_t) data.size());
        std::string body = std::string (type, 4) + data;
        out += body;
        put32 (out, (uint32_t) crc32 (0, reinterpret_cast<const Bytef*> (body.data()), (uInt) body.size()));
        return out;
    }

    inline std::string ihdr (uint32_t width, uint32_t height, int bitDepth, int colourType)
    {
        std::string data;
        put32 (data, width);
        put32 (data, height);
        data += char (bitDepth);
        data += char (colourType);
        data += std::string (3, '\0');
        return chunk ("IHDR", data);
    }

    inline const std::string signature { "\x89PNG\r\n\x1a\n", 8 };

    inline std::string encoded (const juce::Image& image, juce::ImageFileFormat&& format)
    {
        juce::MemoryOutputStream out;
        format.writeImageToStream (image, out);
        return { static_cast<const char*> (out.getData()), out.getDataSize() };
    }

    /** A small picture with detail in every row, so that every part of the file carries pixels. */
    inline juce::Image noisy_picture (int width, int height)
    {
        juce::Image image { juce::Image::RGB, width, height, true };
        juce::Random random { 42 };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
        return image;
    }
} // namespace pack_image_bytes

/** A valid 4 x 3 PNG followed, after its end chunk, by the label: readers stop at the end chunk,
    so the file is a good image whose bytes still tell which one it is. */
inline std::string labelled_png (const std::string& label)
{
    juce::Image image { juce::Image::RGB, 4, 3, true };
    image.setPixelAt (1, 1, juce::Colour (0xff204080));
    return pack_image_bytes::encoded (image, juce::PNGImageFormat()) + label;
}

/** The label of a file written by `labelled_png` (what follows its end chunk); the whole text for
    any other file. */
inline std::string label_of (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const std::string raw { static_cast<const char*> (bytes.getData()), bytes.getSize() };
    const auto end = raw.find ("IEND");
    return end == std::string::npos ? raw : raw.substr (end + 8);
}

/** A valid PNG of any size, 1-bit grey and all black, so that even 20000 x 20000 takes a few
    hundred kilobytes: the image data is deflated row by row as it is made. */
inline std::string png_of_size (uint32_t width, uint32_t height)
{
    using namespace pack_image_bytes;
    const std::string row (1 + (width + 7) / 8, '\0');
    z_stream z {};
    deflateInit (&z, 9);
    std::string compressed;
    std::vector<unsigned char> out (1 << 16);
    for (uint32_t y = 0; y <= height; ++y)
    {
        const bool last = y == height;
        z.next_in = reinterpret_cast<Bytef*> (const_cast<char*> (row.data()));
        z.avail_in = last ? 0 : (uInt) row.size();
        do
        {
            z.next_out = out.data();
            z.avail_out = (uInt) out.size();
            deflate (&z, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append (reinterpret_cast<char*> (out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd (&z);
    return signature + ihdr (width, height, 1, 0) + chunk ("IDAT", compressed) + chunk ("IEND", {});
}

/** One hostile pack image: a name, and how to put it at a path (bytes, or a special file). */
struct HostileImage
{
    const char* what;
    std::function<bool (const juce::File&)> put;
};

/** Writes the bytes as the file's whole content; no bytes make an empty file (which
    juce::File::replaceWithData would delete instead). */
inline bool put_bytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    out.write (bytes.data(), (std::streamsize) bytes.size());
    return out.good();
}

/** The images a pack from elsewhere may bring: none of them may be decoded, all refused. */
inline std::vector<HostileImage> hostile_images()
{
    using namespace pack_image_bytes;
    const auto bytes = [] (std::string b) { return [b] (const juce::File& f) { return put_bytes (f, b); }; };

    // The header says 100 x 100 RGB; the data is not deflate at all.
    const auto damagedPng = signature + ihdr (100, 100, 8, 2) + chunk ("IDAT", "garbage!") + chunk ("IEND", {});
    const auto fullPng = encoded (noisy_picture (64, 64), juce::PNGImageFormat());
    const auto claimsHuge = signature + ihdr (20000, 20000, 8, 6) + chunk ("IDAT", std::string (16, 'x')) + chunk ("IEND", {});

    // A good JPEG whose coded data is overwritten in the middle with markers that have no place there.
    auto damagedJpeg = encoded (noisy_picture (64, 64), juce::JPEGImageFormat());
    for (size_t i = damagedJpeg.size() / 2; i + 1 < damagedJpeg.size() - 2 && i < damagedJpeg.size() / 2 + 64; i += 2)
    {
        damagedJpeg[i] = '\xff';
        damagedJpeg[i + 1] = '\xd5';
    }

    return {
        { "damaged PNG", bytes (damagedPng) },
        { "truncated PNG", bytes (fullPng.substr (0, fullPng.size() / 2)) },
        { "header claiming 20000 x 20000", bytes (claimsHuge) },
        { "valid 20000 x 20000 PNG", bytes (png_of_size (20000, 20000)) },
        { "damaged JPEG", bytes (damagedJpeg) },
        { "GIF named .png", bytes (std::string ("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 43)) },
        { "BMP named .png", bytes (std::string ("BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01\x00\x18\x00", 30) + std::string (28, '\0')) },
        { "zero bytes", bytes ({}) },
        { "FIFO", [] (const juce::File& f) { f.getParentDirectory().createDirectory(); return ::mkfifo (f.getFullPathName().toRawUTF8(), 0644) == 0; } },
        { "link to /dev/zero", [] (const juce::File& f) { f.getParentDirectory().createDirectory(); return ::symlink ("/dev/zero", f.getFullPathName().toRawUTF8()) == 0; } },
    };
}
} // namespace vamba::test

/*
 * Keeps pack images in the settings folder: a counter file hands out the stock images in turn, and
 * chosen images are checked and copied into the thumbnails folder under the pack's name. The
 * counter is read with read_counter, which creates it at 0 on first use, and written back
 * atomically by write_counter. copy_pack_image reads the file once, decodes it as the browser
 * would, writes it atomically, and only then removes the pack's other images with
 * remove_pack_images.
 */
#include "presets/pack_images.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <string>

#include "core/atomic_file.h"
#include "core/image_reader.h"
#include "core/regular_file.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "presets/folder_listing.h"

namespace vamba::presets
{
namespace
{
    // Passed to read_regular_file as the limit; a read that fails makes the counter 0.
    constexpr int64_t counter_file_bytes = 4096;

    juce::File counter_file() { return folders::settings_folder().getChildFile ("img.orvelo"); }

    /** The counter as C's atoi reads it (leading white space, a sign, digits; 0 without a number),
        held within int so that a long run of digits cannot overflow. */
    int64_t leading_integer (const juce::String& text)
    {
        auto p = text.getCharPointer();
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
            ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        int64_t value = 0;
        // Each step is capped at INT_MAX + 1 so the negative side can still reach INT_MIN:
        // "-99999999999" gives INT_MIN, "99999999999" INT_MAX, "  -12ab" gives -12, and "x" gives
        // 0.
        for (; *p >= '0' && *p <= '9'; ++p)
            value = std::min<int64_t> (value * 10 + (*p - '0'), (int64_t) INT_MAX + 1);
        return std::clamp<int64_t> (negative ? -value : value, INT_MIN, INT_MAX);
    }

    /** Owner read and write, everyone else read: the counter is nobody else's to change. */
    void make_owner_writable_only (const juce::File& file)
    {
        ::chmod (file.getFullPathName().toRawUTF8(), 0644);
    }

    bool write_counter (int64_t value)
    {
        const auto text = juce::String (value).toStdString();
        const auto file = counter_file();
        if (! write_file_atomically (file, text.data(), text.size()))
        {
            chowdsp::log ("Pack image counter not written: {}", file.getFullPathName());
            return false;
        }
        make_owner_writable_only (file);
        return true;
    }

    int64_t read_counter()
    {
        const auto file = counter_file();
        if (! file.existsAsFile())
        {
            file.getParentDirectory().createDirectory();
            // A first run makes the folder and starts the counter at 0, so the first pack takes
            // the first stock image.
            write_counter (0);
            return 0;
        }

        struct stat info {};
        // Gives the owner back write permission on a counter left read-only, keeping its other
        // bits.
        if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && (info.st_mode & S_IWUSR) == 0)
            ::chmod (file.getFullPathName().toRawUTF8(), (info.st_mode & 0777) | S_IWUSR);

        juce::MemoryBlock bytes;
        if (const auto result = read_regular_file (file, counter_file_bytes, bytes); result.failed())
        {
            chowdsp::log ("Pack image counter not read: {}", result.getErrorMessage());
            return 0;
        }
        return leading_integer (bytes.toString());
    }

    std::vector<juce::File> stock_images()
    {
        auto images = list_folder (stock_images_folder(), EntryKind::regular_files, [] (std::string_view name) { return ends_with_ignoring_case (name, ".png"); });
        // UTF-8 bytes sort in code-point order.
        std::sort (images.begin(), images.end(), [] (const juce::File& a, const juce::File& b) { return a.getFullPathName().toStdString() < b.getFullPathName().toStdString(); });
        return images;
    }

    bool has_image_ending (std::string_view name)
    {
        return ends_with_ignoring_case (name, ".png") || ends_with_ignoring_case (name, ".jpeg") || ends_with_ignoring_case (name, ".jpg");
    }

    juce::String pack_image_refusal (const juce::String& reason) { return "Can't use image: " + reason; }

    /** Decodes the bytes as the browser will (the smallest scaled decoding that still reads every
        byte), so that only an image the browser can show is ever installed. */
    juce::Result check_pack_image_bytes (const juce::MemoryBlock& bytes)
    {
        images::Decode_Options options;
        // Only a lower bound of one pixel a side is set here; the decoding decides what else
        // fails.
        options.min_width = 1;
        options.min_height = 1;
        juce::Image image;
        if (const auto decoded = images::decode_image (bytes.getData(), bytes.getSize(), image, options); decoded.failed())
            return juce::Result::fail (pack_image_refusal (decoded.getErrorMessage()));
        return juce::Result::ok();
    }

    bool is_image_of (const juce::File& file, const juce::String& packName)
    {
        return has_image_extension (file.getFileName()) && file.getFileNameWithoutExtension() == packName;
    }
} // namespace

juce::File pack_thumbnails_folder() { return folders::settings_folder().getChildFile ("thumbnails"); }

juce::File stock_images_folder() { return folders::settings_folder().getChildFile ("generic"); }

std::optional<juce::File> next_stock_image()
{
    const auto images = stock_images();
    const auto counter = read_counter();
    const auto count = (int64_t) images.size();
    if (count == 0)
        return std::nullopt; // nothing to take turns over; the counter stays

    // Remainders take the sign of the counter, so a negative counter chooses nothing this time.
    const auto index = counter % count;
    // The next position is written before the choice is checked, so an unusable image is skipped
    // next time: with counter 7 and 3 images, index 1 is chosen and 2 written; with -1, nothing is
    // chosen and 0 written.
    write_counter ((counter + 1) % count);

    if (index < 0)
        return std::nullopt;
    const auto& image = images[(size_t) index];
    // The listing accepts ".PNG" in any case, but only an exact ".png" is given out; its turn is
    // spent all the same.
    if (image.getFileExtension() != ".png" || ! image.existsAsFile())
        return std::nullopt;
    return image;
}

juce::Result copy_pack_image (const juce::File& image, const juce::String& packName, int64_t maxBytes)
{
    const auto fileName = image.getFileName();
    if (! has_image_extension (fileName))
        return juce::Result::fail (fileName + " is not a png or jpeg image");

    const auto folder = pack_thumbnails_folder();
    // The extension is lowered: "x.JPG" for pack "Drums" targets "Drums.jpg". No target means a
    // pack name that child_inside refuses.
    const auto target = child_inside (folder, packName + image.getFileExtension().toLowerCase());
    if (! target.has_value())
        return juce::Result::fail ("\"" + packName + "\" can't name an image");

    // The size is checked again on the open file: it may have grown since the chooser closed.
    if (image.getSize() > maxBytes)
        return juce::Result::fail (fileName + " is too big...");
    juce::MemoryBlock bytes;
    if (const auto result = read_regular_file (image, maxBytes, bytes); result.failed())
    {
        chowdsp::log ("Pack image not read: {}", result.getErrorMessage());
        // The size is looked at again to tell a file that grew past the limit from one that can't
        // be read.
        return juce::Result::fail (image.getSize() > maxBytes ? fileName + " is too big..." : pack_image_refusal (result.getErrorMessage()));
    }
    if (const auto checked = check_pack_image_bytes (bytes); checked.failed())
    {
        chowdsp::log ("Pack image {} refused: {}", image.getFullPathName(), checked.getErrorMessage());
        return checked;
    }

    folder.createDirectory();
    if (! write_file_atomically (*target, bytes.getData(), bytes.getSize()))
        return juce::Result::fail ("the image can't be written to " + folder.getFullPathName());
    // Other images go only after the new one is written, so a failed write leaves the old image:
    // "Drums.png" goes once "Drums.jpg" is in.
    remove_pack_images (packName, *target);
    return juce::Result::ok();
}

juce::Result check_pack_image_file (const juce::File& image, int64_t maxBytes)
{
    juce::MemoryBlock bytes;
    if (const auto result = read_regular_file (image, maxBytes, bytes); result.failed())
        return juce::Result::fail (pack_image_refusal (result.getErrorMessage()));
    return check_pack_image_bytes (bytes);
}

void remove_pack_images (const juce::String& packName, const juce::File& keep)
{
    const auto images = list_folder (pack_thumbnails_folder(), EntryKind::regular_files, has_image_ending);
    for (const auto& image : images)
        if (image != keep && is_image_of (image, packName))
            image.deleteFile();
}

bool has_image_extension (const juce::String& fileName)
{
    return has_image_ending (fileName.toStdString());
}
} // namespace vamba::presets

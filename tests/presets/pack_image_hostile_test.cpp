/*
 * Checks that pack images from outside the library are judged by content, first through the pack
 * image button and then through archive import. The same hostile files are also fed to the shared
 * decoder `read_image_file`, and good files to `decode_image`. Each case in `hostile_images()`
 * writes itself to a path with `put`. The snapshots record regular files by their bytes and every
 * other entry by its type, so a FIFO is never opened while the library is compared before and
 * after. Refusals are checked in three places: the panel's notice, the captured log line, and an
 * unchanged snapshot.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "core/image_reader.h"
#include "presets/pack_archive.h"
#include "presets/pack_archive_reader.h"
#include "presets/pack_operations.h"
#include "tests/presets/pack_test_fixture.h"
#include "tests/core/state_test_helpers.h"

// Pack images that come from elsewhere, through the image button and through an archive import:
// each refused with the message "Can't use image: ...", nothing decoded that could take the
// program down, and nothing else in the library changed.

namespace pack_image_hostile_test
{
struct HostilePackImageTest : vamba::test::PackTest
{
    /** Every entry below the home folder: a regular file's bytes, or what kind of entry it is
        (a FIFO or a device is never opened). */
    static std::map<std::string, std::string> library_snapshot()
    {
        // `lstat` describes a link itself rather than its target. The file type is stored as its
        // number from `st_mode & S_IFMT`.
        std::map<std::string, std::string> tree;
        for (const auto& f : juce::File ("~").findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        {
            struct stat info {};
            ::lstat (f.getFullPathName().toRawUTF8(), &info);
            auto& entry = tree[f.getFullPathName().toStdString()];
            if (S_ISREG (info.st_mode))
                entry = f.loadFileAsString().toStdString();
            else
                entry = "<kind " + std::to_string (info.st_mode & S_IFMT) + ">";
        }
        return tree;
    }

    void make_drums()
    {
        write_preset (root().getChildFile ("Drums"), "Kick.orvelo", "Kick");
        write_image (thumbnails().getChildFile ("Drums.png"), "drums image");
        browser.rescan_now();
    }

    static std::string preset_text (const std::string& name)
    {
        // The same preset text as in the archive tests: a header with name, plugin and preset_id,
        // then an empty state.
        return "{\r\n    \"name\": \"" + name + "\",\r\n    \"plugin\": \"vamba\",\r\n    \"preset_id\": \"0123456789abcdef0123456789abcdef\",\r\n    \"state\": {}\r\n}";
    }

    // The prefix shared by every image refusal, in notices and in the log.
    static juce::String image_message() { return "Can't use image: "; }
};
} // namespace pack_image_hostile_test
using pack_image_hostile_test::HostilePackImageTest;

TEST_F (HostilePackImageTest, TheImageButtonRefusesEachWithItsReasonBeforeAskingAndChangesNothing)
{
    for (const auto& hostile : vamba::test::hostile_images())
    {
        // `SetUp` runs again for each image, and the requests are cleared as well, since every
        // check below counts them from zero.
        SetUp();
        browser.requests.clear();
        make_drums();
        const auto chosen = juce::File ("~/pictures/hostile.png");
        // The folder is removed so that `put` always starts with no earlier file at this path.
        chosen.getParentDirectory().deleteRecursively();
        ASSERT_TRUE (hostile.put (chosen)) << hostile.what;
        const auto before = library_snapshot();
        vamba::test::CapturedLog log;

        browser.choice = { chosen };
        vamba::presets::choose_pack_image (*browser.pack ("Drums"), browser.services());
        // The refusal is the only request, so no question was asked before the image was checked.
        ASSERT_EQ (browser.requests.size(), 1u) << hostile.what;
        EXPECT_EQ (browser.requests[0].title, "Change image of pack Drums") << hostile.what;
        EXPECT_TRUE (browser.requests[0].text.startsWith (image_message())) << hostile.what << ": " << browser.requests[0].text;
        EXPECT_TRUE (log.contains ("Pack image " + chosen.getFullPathName().toStdString() + " refused: Can't use image: ")) << hostile.what;

        // The notice's confirm only closes it.
        browser.confirm();
        // Confirming the notice triggers no rescan, and it leaves every entry below the home
        // folder as the snapshot recorded it.
        EXPECT_EQ (browser.rescans, 0) << hostile.what;
        EXPECT_TRUE (library_snapshot() == before) << hostile.what;
    }
}

TEST_F (HostilePackImageTest, ACopyOfARefusedImageIsRefusedWhenTheFileChangesAfterTheQuestion)
{
    make_drums();
    const auto chosen = write_image (juce::File ("~/pictures/cover.png"), "cover");
    browser.choice = { chosen };
    vamba::presets::choose_pack_image (*browser.pack ("Drums"), browser.services());
    ASSERT_EQ (browser.requests.size(), 1u);
    // The good image passes the first check, so the question shows its file name.
    EXPECT_EQ (browser.requests[0].text, "cover.png");

    chosen.deleteFile();
    // The file is replaced between the question and the answer. The image must therefore be
    // checked again when it is confirmed, not only when it is chosen.
    ASSERT_TRUE (vamba::test::hostile_images()[0].put (chosen));
    browser.confirm();
    EXPECT_EQ (browser.requests.back().title, "Can't change image of pack Drums");
    EXPECT_TRUE (browser.requests.back().text.startsWith (image_message()));
    // The pack keeps its earlier image.
    EXPECT_EQ (vamba::test::label_of (thumbnails().getChildFile ("Drums.png")), "drums image");
}

TEST_F (HostilePackImageTest, AnArchiveImportInstallsThePackWithoutTheImageAndSaysWhy)
{
    for (const auto& hostile : vamba::test::hostile_images())
    {
        // An archive carries bytes: the FIFO and the link stand for themselves below.
        const auto probe = juce::File ("~/probe/image.png");
        probe.getParentDirectory().deleteRecursively();
        ASSERT_TRUE (hostile.put (probe)) << hostile.what;
        struct stat info {};
        ::lstat (probe.getFullPathName().toRawUTF8(), &info);
        // Only regular files can be carried as archive bytes. The FIFO and link cases are tested
        // as archive entries in the next test.
        if (! S_ISREG (info.st_mode))
            continue;
        juce::MemoryBlock bytes;
        probe.loadFileAsData (bytes);

        SetUp();
        browser.requests.clear();
        const auto archive = write_text (juce::File ("~/incoming/Drums.zorvelo"),
                                         vamba::test::make_zip ({ { "Kick.orvelo", preset_text ("Kick") }, { "Drums.png", bytes.getSize() == 0 ? std::string() : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()) } }));
        const auto before = library_snapshot();
        vamba::test::CapturedLog log;

        browser.choice = { archive };
        vamba::presets::import_packs (browser.services());
        // The pack and its preset are installed even though its image is refused. The notice and
        // the log say why the image was left out.
        ASSERT_NE (browser.pack ("Drums"), nullptr) << hostile.what;
        EXPECT_EQ (browser.pack ("Drums")->presets.size(), 1u) << hostile.what;
        EXPECT_FALSE (thumbnails().getChildFile ("Drums.png").exists()) << hostile.what;
        ASSERT_EQ (browser.requests.size(), 1u) << hostile.what;
        EXPECT_EQ (browser.requests[0].title, "Pack imported without its image") << hostile.what;
        EXPECT_TRUE (browser.requests[0].text.startsWith (image_message())) << hostile.what << ": " << browser.requests[0].text;
        EXPECT_TRUE (log.contains ("Image of imported pack Drums not copied: Can't use image: ")) << hostile.what;

        // Only the pack's folder and presets (and the rescan's metadata) are new, and nothing that
        // was there changed.
        auto after = library_snapshot();
        // Every entry present before keeps the same bytes, or the same type.
        for (const auto& [path, content] : before)
            EXPECT_EQ (after[path], content) << hostile.what << ": " << path;
        for (const auto& [path, content] : after)
            if (before.count (path) == 0)
            {
                // A new entry may only be the pack folder or something inside it, or the settings'
                // `custom_tags` folder or something inside it.
                EXPECT_TRUE (juce::File (path).isAChildOf (root().getChildFile ("Drums")) || juce::File (path) == root().getChildFile ("Drums")
                             || juce::File (path).isAChildOf (settings().getChildFile ("custom_tags")) || juce::File (path) == settings().getChildFile ("custom_tags"))
                    << hostile.what << ": " << path;
            }
    }
}

TEST_F (HostilePackImageTest, AnArchiveCannotBringAFifoOrALinkAsItsImage)
{
    // A FIFO entry is no file of a pack and is left out; a link refuses the whole archive.
    const auto fifo = write_text (juce::File ("~/incoming/Drums.zorvelo"),
                                  vamba::test::make_zip ({ { "Kick.orvelo", preset_text ("Kick") }, { "Drums.png", "", 010644 } }));
    // The FIFO entry is skipped and the import still succeeds. A link entry, by contrast, refuses
    // the whole archive, and no Beats folder is made.
    ASSERT_TRUE (vamba::presets::import_pack_archive (fifo).wasOk());
    EXPECT_FALSE (thumbnails().getChildFile ("Drums.png").exists());

    const auto link = write_text (juce::File ("~/incoming/Beats.zorvelo"),
                                  vamba::test::make_zip ({ { "Kick.orvelo", preset_text ("Kick") }, { "Beats.png", "/dev/zero", 0120777 } }));
    const auto result = vamba::presets::import_pack_archive (link);
    EXPECT_EQ (result.getErrorMessage(), "it holds a link: Beats.png");
    EXPECT_FALSE (root().getChildFile ("Beats").exists());
}

TEST_F (HostilePackImageTest, AlreadyInPlaceTheRescanListsThePackAndLeavesTheFileAsItIs)
{
    write_text (thumbnails().getChildFile ("_DEFAULT.png"), "default image");
    for (const auto& hostile : vamba::test::hostile_images())
    {
        // Each case puts its own file where the pack's image belongs, with the pack's preset
        // already on disk.
        const auto image = thumbnails().getChildFile ("Drums.png");
        image.deleteFile();
        write_preset (root().getChildFile ("Drums"), "Kick.orvelo", "Kick");
        ASSERT_TRUE (hostile.put (image)) << hostile.what;
        auto before = library_snapshot();

        browser.rescan_now();
        ASSERT_NE (browser.pack ("Drums"), nullptr) << hostile.what;
        EXPECT_EQ (browser.pack ("Drums")->presets.size(), 1u) << hostile.what;
        auto after = library_snapshot();
        // The rescan lists the pack with its preset and leaves the image entry's bytes, or its
        // type, exactly as they were.
        EXPECT_EQ (after[image.getFullPathName().toStdString()], before[image.getFullPathName().toStdString()]) << hostile.what;
    }
}

// The decoder itself, on the same bytes.

namespace pack_image_hostile_test
{
struct HostileReason
{
    const char* what;
    const char* reason; // null: any failure
};
// Pairs with `hostile_images()` by index, and the test checks that the two have the same length. A
// null reason checks the failure only. For 20000 x 20000: each side is over 4096, and the 400
// million pixels are over 16 million.
const HostileReason hostile_reasons[] = {
    { "damaged PNG", "its data is damaged" },
    { "truncated PNG", "the file is damaged or cut short" },
    { "header claiming 20000 x 20000", "it is 20000 x 20000 pixels, more than 4096 on a side or 16 million in all" },
    { "valid 20000 x 20000 PNG", "it is 20000 x 20000 pixels, more than 4096 on a side or 16 million in all" },
    { "damaged JPEG", nullptr },
    { "GIF named .png", "it is not a PNG or JPEG image" },
    { "BMP named .png", "it is not a PNG or JPEG image" },
    { "zero bytes", "the file is empty" },
    { "FIFO", "is not a regular file" },
    { "link to /dev/zero", "is not a regular file" },
};
} // namespace pack_image_hostile_test
using pack_image_hostile_test::hostile_reasons;

TEST_F (HostilePackImageTest, TheDecoderRefusesEachWithItsReason)
{
    const auto images = vamba::test::hostile_images();
    ASSERT_EQ (images.size(), std::size (hostile_reasons));
    for (size_t i = 0; i < images.size(); ++i)
    {
        const auto file = juce::File ("~/probe").getChildFile (juce::String (i) + ".png");
        ASSERT_TRUE (images[i].put (file)) << images[i].what;
        juce::Image image;
        const auto result = vamba::images::read_image_file (file, 16 << 20, image);
        EXPECT_TRUE (result.failed()) << images[i].what;
        // A refused decode leaves the output image invalid, not partly filled.
        EXPECT_FALSE (image.isValid()) << images[i].what;
        if (hostile_reasons[i].reason != nullptr)
        {
            EXPECT_TRUE (result.getErrorMessage().endsWith (hostile_reasons[i].reason)) << images[i].what << ": " << result.getErrorMessage();
        }
    }
}

TEST_F (HostilePackImageTest, GoodImagesDecodeAsTheFrameworkDecodesThemAndShrinkToTheSizeAsked)
{
    // Pixel for pixel what the framework's own reader gives, for the program's own (trusted) PNG.
    juce::Image picture { juce::Image::ARGB, 33, 17, true };
    // A half-transparent pixel and an opaque one make the comparison cover the alpha channel as
    // well as colour.
    picture.setPixelAt (3, 4, juce::Colour (0x80ff8040));
    picture.setPixelAt (30, 16, juce::Colour (0xff102030));
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (picture, png);
    juce::Image decoded;
    ASSERT_TRUE (vamba::images::decode_image (png.getData(), png.getDataSize(), decoded).wasOk());
    const auto reference = juce::ImageFileFormat::loadFrom (png.getData(), png.getDataSize());
    // The output is compared against JUCE's own `loadFrom`: first the same bounds, then the same
    // ARGB value at every pixel.
    ASSERT_EQ (decoded.getBounds(), reference.getBounds());
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x)
            ASSERT_EQ (decoded.getPixelAt (x, y).getARGB(), reference.getPixelAt (x, y).getARGB()) << x << ", " << y;

    // 1000 x 800 asked to cover 100 x 100: scale max (0.1, 0.125), so 125 x 100.
    juce::Image large { juce::Image::RGB, 1000, 800, true };
    large.clear (large.getBounds(), juce::Colours::orange);
    struct Format
    {
        const char* what;
        std::unique_ptr<juce::ImageFileFormat> format;
    };
    // Both formats go through the same shrink. JPEG is lossy, so the centre colour is checked
    // within 3 rather than exactly, on red and green.
    Format formats[] = { { "PNG", std::make_unique<juce::PNGImageFormat>() }, { "JPEG", std::make_unique<juce::JPEGImageFormat>() } };
    for (auto& f : formats)
    {
        juce::MemoryOutputStream out;
        f.format->writeImageToStream (large, out);
        vamba::images::Decode_Options options;
        // These are minimum sizes, so the image must cover 100 x 100. The larger scale is taken,
        // which keeps the 5:4 shape at 125 x 100 instead of shrinking to 100 x 80.
        options.min_width = 100;
        options.min_height = 100;
        juce::Image shrunk;
        ASSERT_TRUE (vamba::images::decode_image (out.getData(), out.getDataSize(), shrunk, options).wasOk()) << f.what;
        EXPECT_EQ (shrunk.getWidth(), 125) << f.what;
        EXPECT_EQ (shrunk.getHeight(), 100) << f.what;
        const auto centre = shrunk.getPixelAt (60, 50);
        EXPECT_NEAR (centre.getRed(), juce::Colours::orange.getRed(), 3) << f.what;
        EXPECT_NEAR (centre.getGreen(), juce::Colours::orange.getGreen(), 3) << f.what;
    }
}

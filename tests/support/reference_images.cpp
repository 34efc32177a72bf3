/*
 * Compares a rendered picture with a stored PNG reference and, when they differ, leaves the
 * picture and a marked difference picture in the build's failure folder. matches_reference first
 * copies the picture into the snapshot folder if VAMBA_SNAPSHOT_DIR names one. It then either
 * overwrites the reference (update mode) or loads the reference and measures the difference with
 * image_difference and within. Every file is written through write_png, which drops an alpha
 * channel that carries no information. The reference and failure folders come from compile-time
 * definitions.
 */
#include "tests/support/reference_images.h"

#include <cstdlib>

namespace vamba::test
{
namespace
{
    // Both set for this file alone by tests/CMakeLists.txt: the tree's references and the build's
    // folder for pictures that failed.
    const juce::File reference_folder { VAMBA_REFERENCE_DIR };
    const juce::File failure_folder { VAMBA_SNAPSHOT_FAILURE_DIR };

    // Only the exact value "1" turns update mode on; an unset variable or any other value leaves
    // the comparison running as usual.
    bool updating_references()
    {
        const auto* value = std::getenv ("VAMBA_UPDATE_REFERENCES");
        return value != nullptr && juce::String (value) == "1";
    }

    /** An opaque picture without its alpha channel, which would only make the file larger. */
    juce::Image without_needless_alpha (const juce::Image& image)
    {
        // A picture with no alpha channel is returned as it is. With alpha, the first pixel that
        // is not fully opaque keeps the alpha, so only a picture opaque at every pixel is
        // converted to RGB.
        if (! image.hasAlphaChannel())
            return image;
        const juce::Image::BitmapData pixels { image, juce::Image::BitmapData::readOnly };
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (pixels.getPixelColour (x, y).getAlpha() != 255)
                    return image;
        return image.convertedToFormat (juce::Image::RGB);
    }

    // Builds the failure message's figures. Pictures of different sizes have no per-channel means
    // worth reporting, so that case says only that the sizes differ.
    juce::String figures (const Image_Difference& difference, const Image_Tolerance& tolerance)
    {
        if (! difference.same_size)
            return "the sizes differ";
        juce::String text;
        text << "mean difference per channel (r, g, b, a) ";
        for (auto mean : difference.channel_means)
            text << juce::String (mean, 3) << " ";
        text << "(at most " << juce::String (tolerance.channel_mean, 3) << "); largest patch of pixels differing by more than "
             << tolerance.pixel_threshold << ": " << difference.region_pixels << " pixels in " << difference.region.toString()
             << " (at most " << tolerance.region_pixels << ")";
        return text;
    }
} // namespace

std::optional<juce::File> snapshot_folder()
{
    const auto* path = std::getenv ("VAMBA_SNAPSHOT_DIR");
    // An empty value counts as unset, so no snapshots are written. A relative path is resolved
    // against the current working directory.
    if (path == nullptr || *path == 0)
        return std::nullopt;
    juce::File folder { juce::File::getCurrentWorkingDirectory().getChildFile (path) };
    folder.createDirectory();
    return folder;
}

bool write_png (const juce::Image& image, const juce::File& file)
{
    // The old file is deleted first because JUCE's FileOutputStream appends to an existing file
    // instead of replacing it. The parent folder is created so the first failure can write into a
    // folder that does not exist yet.
    file.deleteFile();
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out { file };
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (without_needless_alpha (image), out);
}

juce::Image picture_of (juce::Component& component, juce::Rectangle<int> area, float scale)
{
    // An empty area means the whole component; the true argument draws its child components into
    // the snapshot as well.
    return component.createComponentSnapshot (area.isEmpty() ? component.getLocalBounds() : area, true, scale);
}

::testing::AssertionResult matches_reference (const juce::Image& picture, const juce::String& name, const Image_Tolerance& tolerance)
{
    const auto file_name = name + ".png";
    // The snapshot copy is written before anything else, so it exists whether the comparison later
    // passes, fails or updates the reference.
    if (const auto folder = snapshot_folder())
        write_png (picture, folder->getChildFile (file_name));

    const auto reference_file = reference_folder.getChildFile (file_name);
    // In update mode no comparison takes place; the result only reports whether the new reference
    // file could be written.
    if (updating_references())
    {
        if (! write_png (picture, reference_file))
            return ::testing::AssertionFailure() << "could not write " << reference_file.getFullPathName();
        return ::testing::AssertionSuccess() << "wrote " << reference_file.getFullPathName();
    }

    if (! picture.isValid())
        return ::testing::AssertionFailure() << name << ": no picture";
    const auto reference = juce::ImageFileFormat::loadFrom (reference_file);
    const auto actual_file = failure_folder.getChildFile (file_name);
    // A missing or unreadable reference fails the test but still saves the picture, so it can be
    // looked at or promoted to a reference.
    if (! reference.isValid())
    {
        write_png (picture, actual_file);
        return ::testing::AssertionFailure() << "no reference " << reference_file.getFullPathName() << " (the picture is "
                                             << actual_file.getFullPathName() << "; scripts/update-references.sh writes the references)";
    }

    const auto difference = image_difference (picture, reference, tolerance.pixel_threshold);
    // The pixel threshold decides which pixels count as differing when finding the largest patch;
    // within then judges the measured figures against the tolerance.
    if (within (difference, tolerance))
        return ::testing::AssertionSuccess();

    // The failed picture and its difference picture go side by side in the failure folder, both
    // named after the reference.
    const auto difference_file = failure_folder.getChildFile (name + ".difference.png");
    write_png (picture, actual_file);
    write_png (difference_picture (picture, reference, tolerance.pixel_threshold), difference_file);
    return ::testing::AssertionFailure() << name << " (" << picture.getWidth() << " x " << picture.getHeight() << ") differs from "
                                         << reference_file.getFullPathName() << " (" << reference.getWidth() << " x "
                                         << reference.getHeight() << "): " << figures (difference, tolerance) << ". The picture is "
                                         << actual_file.getFullPathName() << ", the differences are marked in "
                                         << difference_file.getFullPathName();
}
} // namespace vamba::test

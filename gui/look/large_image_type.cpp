/*
 * Provides an image type whose pixels sit in one block aligned to 2 MiB and rounded up to whole 2
 * MiB pages, with the kernel advised to use huge pages where MADV_HUGEPAGE exists.
 * Large_Image_Type::create sizes the block from the row layout, allocates it, optionally zeroes it
 * and wraps it in Large_Pixel_Data, which owns the block and frees it. If allocation fails, create
 * returns an ordinary software image instead. Large_Pixel_Data keeps the software layout, so the
 * framework's renderer and bitmap access work on it unchanged, and its clone and createType go
 * back through Large_Image_Type.
 */
#include "gui/look/large_image_type.h"

#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace vamba::gui
{
namespace
{
    // 2 MiB: both the alignment of each block and the unit that block sizes are rounded up to.
    constexpr size_t huge_page_bytes = size_t { 2 } << 20;

    /** Rows laid out as the framework's software images lay them out, in one block aligned and
        padded to whole huge pages. */
    class Large_Pixel_Data : public juce::ImagePixelData
    {
    public:
        Large_Pixel_Data (juce::Image::PixelFormat format, int width, int height, void* block)
            : ImagePixelData (format, width, height),
              pixel_stride (format == juce::Image::RGB ? 3 : (format == juce::Image::ARGB ? 4 : 1)),
              line_stride (line_bytes (format, width)),
              pixels (static_cast<juce::uint8*> (block))
        {
        }

        ~Large_Pixel_Data() override { std::free (pixels); }

        static int line_bytes (juce::Image::PixelFormat format, int width)
        {
            const int stride = format == juce::Image::RGB ? 3 : (format == juce::Image::ARGB ? 4 : 1);
            // Rows are padded to a multiple of 4 bytes, with the width taken as at least 1: an RGB
            // width of 5 gives 15 + 3 = 18, masked down to 16.
            return (stride * juce::jmax (1, width) + 3) & ~3;
        }

        /** An aligned block for the image, advised for huge pages; null when memory is short. */
        static void* allocate_block (size_t image_bytes)
        {
            // std::aligned_alloc needs a size that is a multiple of the alignment, hence the
            // rounding: 3 MiB of pixels takes a 4 MiB block. The madvise result is ignored, since
            // the advice is only a hint.
            const auto block_bytes = (image_bytes + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes;
            void* block = std::aligned_alloc (huge_page_bytes, block_bytes);
#ifdef MADV_HUGEPAGE
            if (block != nullptr)
                madvise (block, block_bytes, MADV_HUGEPAGE);
#endif
            return block;
        }

        std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
        {
            sendDataChangeMessage();
            return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
        }

        void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
        {
            const auto offset = (size_t) x * (size_t) pixel_stride + (size_t) y * (size_t) line_stride;
            bitmap.data = pixels + offset;
            // The size runs from the requested pixel to the end of the last row: ARGB width 10 has
            // 40-byte rows, so pixel (2, 3) starts at 8 + 120 = 128.
            bitmap.size = (size_t) height * (size_t) line_stride - offset;
            bitmap.pixelFormat = pixelFormat;
            bitmap.lineStride = line_stride;
            bitmap.pixelStride = pixel_stride;
            if (mode != juce::Image::BitmapData::readOnly)
                sendDataChangeMessage();
        }

        juce::ImagePixelData::Ptr clone() override
        {
            auto copy = Large_Image_Type().create (pixelFormat, width, height, false);
            juce::Image::BitmapData target { juce::Image (copy), juce::Image::BitmapData::writeOnly };
            for (int row = 0; row < height; ++row)
                std::memcpy (target.getLinePointer (row), pixels + (size_t) row * (size_t) line_stride, (size_t) line_stride);
            return copy;
        }

        std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<Large_Image_Type>(); }

    private:
        const int pixel_stride, line_stride;
        juce::uint8* pixels;
    };
} // namespace

juce::ImagePixelData::Ptr Large_Image_Type::create (juce::Image::PixelFormat format, int width, int height, bool clear_image) const
{
    const auto image_bytes = (size_t) Large_Pixel_Data::line_bytes (format, width) * (size_t) juce::jmax (1, height);
    void* block = Large_Pixel_Data::allocate_block (image_bytes);
    if (block == nullptr)
        return juce::SoftwareImageType().create (format, width, height, clear_image);
    if (clear_image)
        std::memset (block, 0, image_bytes);
    return *new Large_Pixel_Data (format, width, height, block);
}

// The framework tells image types apart by this number only to decide whether a conversion is
// needed; these images are software images in all but their allocation.
int Large_Image_Type::getTypeID() const
{
    return juce::SoftwareImageType().getTypeID();
}
} // namespace vamba::gui

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include <juce_graphics/juce_graphics.h>

#include "platform/fixed_size_function.h"

namespace juce
{
class Component;
}

namespace vamba::gui
{
namespace skin
{
    /** The editor's raster skin images, each one slot of the image cache. */
    enum class Image_Tag : uint32_t
    {
        BG,
        Mix_BG,
        Fader,
        Calibration_Ring_Base,
        Buttons_Human,
        Buttons_Limit,
        Buttons_Other,
        Buttons_Mix,
        Buttons_Reverb,
        Slider_Base,
        Knob_Base,
    };

    inline constexpr size_t num_image_tags = 11;
} // namespace skin

/** One skin image: the base name of its file, whether the file carries the dark skin's "_D"
    suffix, and whether it is decoded at once (the backgrounds, which the editor's first paint
    needs) or by a job on the waveform thread. */
struct Skin_Image
{
    std::string_view base_name;
    bool dark_suffix;
    bool decoded_at_once;
};

/** The skin images in `skin::Image_Tag` order. */
inline constexpr std::array<Skin_Image, skin::num_image_tags> image_tags { {
    { "Vamba_BG", true, true },
    { "Vamba_Mix_BG", false, true },
    { "Vamba_Fader", true, false },
    { "Vamba_Calibration_Ring_Base", true, false },
    { "Vamba_Buttons_Human", true, false },
    { "Vamba_Buttons_Limit", true, false },
    { "Vamba_Buttons_Other", true, false },
    { "Vamba_Buttons_Mix", true, false },
    { "Vamba_Buttons_Reverb", true, false },
    { "Vamba_Slider_Base", false, false },
    { "Vamba_Knob_Base", false, false },
} };

/** The file of a skin image: "Vamba_BG_D.png", "Vamba_Mix_BG.png", ... */
juce::String skin_image_file (skin::Image_Tag tag);

/** The process-wide cache of decoded skin images, shared by every open editor through
    `juce::SharedResourcePointer`: a tag's image is decoded once for as long as one editor holds
    the cache. A slot, once filled, keeps its image's address until the cache goes; only the
    image's contents change, from null to decoded. Message thread, apart from the decoding jobs,
    which run wherever the editor asking for an image posts them. */
class Image_Cache
{
public:
    /** Opens a file of the GUI resource set by name: its bytes, which live as long as the program.
        Throws when the set has no such file. */
    using Resource_Opener = std::span<const char> (*) (std::string_view file_name);
    /** A decoding job: no arguments, no result, its captures held in place. */
    using Job = chowdsp::FixedSizeFunction<64, void()>;
    /** Queues a job on a background thread that outlives the cache's use by the poster's editor.
        Message thread. */
    using Job_Poster = void (*) (Job&& job);

    Image_Cache();
    /** Logs "Clearing image cache..." and frees the decoded images. */
    ~Image_Cache();

    Image_Cache (const Image_Cache&) = delete;
    Image_Cache& operator= (const Image_Cache&) = delete;

    /** The image of `tag`, never null. The first request decodes the backgrounds at once and
        hands every other tag's decoding to `post`, whose job then stores the image and repaints
        `requester` if it still exists. Message thread. */
    juce::Image* get (skin::Image_Tag tag, juce::Component& requester, Job_Poster post);

    /** Where the images' files come from: the GUI resource set. */
    Resource_Opener open_resource;
    std::array<std::unique_ptr<juce::Image>, skin::num_image_tags> slots;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (Image_Cache)
};
} // namespace vamba::gui

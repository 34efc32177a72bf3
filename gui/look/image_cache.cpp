#include "gui/look/image_cache.h"

#include <exception>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/look/gui_resources.h"
#include "gui/look/png_decoder.h"
#include "platform/log.h"

namespace vamba::gui
{
namespace
{
    std::span<const char> open_gui_resource (std::string_view file_name)
    {
        return gui_resources.open (file_name);
    }

    /** The decoded image of a file, or a null image when it is missing or does not decode. */
    juce::Image decode (Image_Cache::Resource_Opener open, const juce::String& file_name)
    {
        try
        {
            const auto bytes = open (file_name.toStdString());
            return decode_png (bytes.data(), bytes.size());
        }
        catch (const std::exception&)
        {
            return {};
        }
    }
} // namespace

juce::String skin_image_file (skin::Image_Tag tag)
{
    const auto& image = image_tags[(size_t) tag];
    const auto base = juce::String (image.base_name.data(), image.base_name.size());
    return image.dark_suffix ? base + "_D.png" : base + ".png";
}

Image_Cache::Image_Cache() : open_resource (&open_gui_resource) {}

Image_Cache::~Image_Cache()
{
    chowdsp::log ("Clearing image cache...");
}

juce::Image* Image_Cache::get (skin::Image_Tag tag, juce::Component& requester, Job_Poster post)
{
    auto& slot = slots[(size_t) tag];
    if (slot != nullptr)
        return slot.get();

    slot = std::make_unique<juce::Image>();
    auto* image = slot.get();
    const auto file_name = skin_image_file (tag);

    if (image_tags[(size_t) tag].decoded_at_once)
    {
        *image = decode (open_resource, file_name);
        return image;
    }

    // The job may outlive the requesting editor (another editor keeps the background thread
    // running) and even the cache (the last editor closed while it decoded), so it hands its image
    // to the message thread, which stores it only in a cache that still exists and repaints only an
    // editor that still exists. It takes no message-thread lock: the framework's lock can let this
    // thread go on, and leave the lock's scope, while the message thread still signals it.
    post ([cache = juce::WeakReference<Image_Cache> (this), editor = juce::Component::SafePointer<juce::Component> (&requester),
           image, file_name, open = open_resource]
          {
              juce::MessageManager::callAsync (
                  [cache, editor, image, decoded = decode (open, file_name)]() mutable
                  {
                      if (cache == nullptr)
                          return;
                      *image = std::move (decoded);
                      if (editor != nullptr)
                          editor->repaint();
                  });
          });
    return image;
}
} // namespace vamba::gui

#pragma once

#include <optional>
#include <string_view>

#include <juce_core/juce_core.h>

namespace vamba::presets
{
/** Where an embedded factory file belongs, from its name alone: a preset (".orvelo") in the preset
    root's "Factory" pack, "_DEFAULT.png" in the settings folder's "thumbnails" (the image of a pack
    without one), any other ".png" in the settings folder's "generic" (the stock images new packs
    take in turn). Nothing for any other name. */
std::optional<juce::File> factory_destination (std::string_view fileName, const juce::File& presetRoot, const juce::File& settingsFolder);

/** The factory content carried inside the program, written where it is missing: no installer puts
    it in place, so a fresh machine gets the "Factory" pack, the stock pack images and the default
    pack image at the first start. A file that exists (whatever it holds, a link or a folder
    included) is never replaced, so a person's own edits and deletions of folders stay. Creates
    the folders it writes into. Logs one line per file it could not write and answers how many it
    wrote. Message thread, at start-up, before the preset root is scanned. */
int write_missing_factory_content();
} // namespace vamba::presets

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <juce_graphics/juce_graphics.h>

namespace vamba::gui::presets
{
/** The pack images of the browser, decoded once per change of their file and shared by the pack
    cards, the preset list's header rows and the save panel's pack chooser.

    A pack image is anyone's file: it goes through the size-capped regular-file reader and the
    error-handling decoder, and its header must show an image of at most 4096 pixels on a side and
    16 million in all. A refused or unreadable file gives an invalid image (the pack is drawn
    without it) and one log line per change of the file. A kept image is shrunk to the largest size
    the browser draws it at, so a list update or a keystroke costs a file-status call per pack and no
    decoding. Message thread only. */
class PackImageCache
{
public:
    /** The image of a pack record's image path (absolute, UTF-8); invalid when the path is empty or
        relative, or the file is missing or refused. Decodes only when the file's size or
        modification time changed since the last call for this path. */
    juce::Image get (std::string_view imagePath);

    /** How often an image file was read and decoded (for tests and benchmarks). */
    int64_t decodeCount() const noexcept { return decodes; }

    /** The widest a header row draws its pack image (the list's width in design units) and the
        height whose middle fifth covers a row: no pack image is kept larger than needs be to
        cover both. The cards (152 units) need less. */
    static constexpr int drawnWidth = 790;
    static constexpr int drawnHeight = 5 * 44;

private:
    struct Entry
    {
        int64_t size = -1;
        int64_t modified = 0;
        juce::Image image;
    };
    std::unordered_map<std::string, Entry> entries;
    int64_t decodes = 0;
};
} // namespace vamba::gui::presets

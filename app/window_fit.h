#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace vamba
{
/** The size a window's content takes so that the window, `border` (title bar and frames) around
    the content, fits in `area` (a screen's user area). Content that fits keeps its size. Content
    that does not shrinks to the largest size the content's constrainer allows (its aspect ratio
    and limits) that fits; when even the constrainer's minimum does not fit, the minimum (a screen
    smaller than that cannot hold the window whole). */
juce::Rectangle<int> content_size_to_fit (juce::Rectangle<int> content,
                                          juce::BorderSize<int> border,
                                          juce::ComponentBoundsConstrainer& constrainer,
                                          juce::Rectangle<int> area);

/** Where a window's outer rectangle (everything a person sees of it, the frame a window manager
    draws around it included) of size `outer` goes in `area`: at `wanted` pulled in only as far as
    needed, or centred without one. A window larger than the area keeps its left and top edges on
    the area's, so its title bar stays on the screen. */
juce::Point<int> position_in (juce::Rectangle<int> area, std::optional<juce::Point<int>> wanted, juce::Rectangle<int> outer);
} // namespace vamba

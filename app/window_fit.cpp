/*
 * Works out how large a window's content may be to fit a screen's user area, and where the window
 * then goes. content_size_to_fit takes the border off the area, caps the width by the room's width
 * and by the height the aspect ratio allows, then steps the width down one pixel at a time until
 * the constrainer's result fits or the minimum width is reached. position_in clamps each axis on
 * its own.
 */
#include "app/window_fit.h"

namespace vamba
{
namespace
{
    /** The size the constrainer makes of a content `width` wide (its height from the aspect ratio,
        or `height` without one). */
    juce::Rectangle<int> constrained (juce::ComponentBoundsConstrainer& constrainer, int width, int height)
    {
        const auto aspect = constrainer.getFixedAspectRatio();
        // With the aspect 1822 / 1098, about 1.659, a width of 1000 gives a height of 603.
        const juce::Rectangle<int> wanted { width, aspect > 0.0 ? juce::roundToInt (width / aspect) : height };
        auto size = wanted;
        constrainer.checkBounds (size, wanted, {}, false, false, false, false);
        return size;
    }
} // namespace

juce::Rectangle<int> content_size_to_fit (juce::Rectangle<int> content,
                                          juce::BorderSize<int> border,
                                          juce::ComponentBoundsConstrainer& constrainer,
                                          juce::Rectangle<int> area)
{
    const auto room = border.subtractedFrom (area);
    const auto fits = [&] (juce::Rectangle<int> size) { return size.getWidth() <= room.getWidth() && size.getHeight() <= room.getHeight(); };
    if (fits (content))
        return content.withZeroOrigin();

    const auto aspect = constrainer.getFixedAspectRatio();
    auto width = juce::jmin (content.getWidth(), room.getWidth());
    if (aspect > 0.0)
        width = juce::jmin (width, (int) ((room.getHeight() + 0.5) * aspect)); // heights round to the nearest pixel
    const auto height = juce::jmin (content.getHeight(), room.getHeight());

    // The aspect ratio rounds the height: step down until it fits, or the minimum is reached.
    auto size = constrained (constrainer, width, height);
    while (! fits (size) && width > constrainer.getMinimumWidth())
        size = constrained (constrainer, --width, height);
    return size;
}

juce::Point<int> position_in (juce::Rectangle<int> area, std::optional<juce::Point<int>> wanted, juce::Rectangle<int> outer)
{
    const auto place = [] (int start, int length, int wanted_start, int size)
    {
        // A start before the area goes to its start; otherwise the wanted start, moved back so the
        // far edge stays inside, though never before the area's start when the size exceeds the
        // length.
        return wanted_start < start ? start : juce::jmin (wanted_start, juce::jmax (start, start + length - size));
    };

    const auto centred = juce::Point<int> { area.getX() + area.getWidth() / 2 - outer.getWidth() / 2,
                                            area.getY() + area.getHeight() / 2 - outer.getHeight() / 2 };
    const auto start = wanted.value_or (centred);
    return { place (area.getX(), area.getWidth(), start.x, outer.getWidth()), place (area.getY(), area.getHeight(), start.y, outer.getHeight()) };
}
} // namespace vamba

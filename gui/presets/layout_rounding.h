#pragma once

#include <cmath>

#include <juce_graphics/juce_graphics.h>

namespace vamba::gui::presets
{
/** A layout rectangle computed in floats, given to a component: each of x, y, width and height
    rounded to the nearest integer, halves to even (std::nearbyint in the default rounding mode). */
inline juce::Rectangle<int> roundHalfToEven (juce::Rectangle<float> r) noexcept
{
    const auto round = [] (float v) { return static_cast<int> (std::nearbyint (v)); };
    return { round (r.getX()), round (r.getY()), round (r.getWidth()), round (r.getHeight()) };
}
} // namespace vamba::gui::presets

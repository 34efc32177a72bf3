#pragma once

#include <array>

#include <juce_graphics/juce_graphics.h>

#include "dsp/params/voice.h"

namespace vamba::gui::pad_layout
{
/** Every pad's size in design units; neighbouring bounding boxes overlap and the hexagons decide. */
inline constexpr int pad_width = 210;
inline constexpr int pad_height = 184;

/** The honeycomb's seven columns and five rows, inside the pads section. */
inline constexpr std::array<int, 7> pad_xs { 38, 200, 362, 524, 686, 848, 1011 };
inline constexpr std::array<int, 5> pad_ys { 51, 146, 240, 335, 429 };

struct Cell
{
    int column, row;
};

/** Each voice's cell, in voice order: kicks, snares and hats along the top, toms to the ride in
    the middle, tonal, cowbell, block and crash at the bottom. */
inline constexpr std::array<Cell, num_voices> pads_map { {
    { 0, 0 }, // Kick_A
    { 1, 1 }, // Kick_B
    { 2, 0 }, // Snare_A
    { 3, 1 }, // Snare_B
    { 4, 0 }, // High_Hat_Closed_A
    { 5, 1 }, // High_Hat_Closed_B
    { 6, 0 }, // High_Hat_Open
    { 0, 2 }, // Tom_Low
    { 1, 3 }, // Tom_High
    { 2, 2 }, // Clap
    { 3, 3 }, // Rimshot
    { 4, 2 }, // Conga_Low
    { 5, 3 }, // Conga_High
    { 6, 2 }, // Ride
    { 0, 4 }, // Tonal
    { 2, 4 }, // Cowbell
    { 4, 4 }, // Block
    { 6, 4 }, // Crash
} };

/** Where voice `index`'s pad sits inside the section. */
inline juce::Rectangle<int> pad_bounds (size_t index) noexcept
{
    const auto cell = pads_map[index < num_voices ? index : 0];
    return { pad_xs[(size_t) cell.column], pad_ys[(size_t) cell.row], pad_width, pad_height };
}

/** Inside a pad: where both icon buttons sit (one shows at a time), where the icon is drawn, the
    voice name's box, and the waveform trace: x = 57.5 + 100 u, y = 90 - 20 s. */
inline const juce::Rectangle<int> icon_button_area { 72, 27, 65, 35 };
inline const juce::Rectangle<float> icon_drawing_area { 94.0f, 35.0f, 21.0f, 21.0f };
inline const juce::Rectangle<float> name_area { 55.0f, 123.0f, 100.0f, 25.0f };
inline const juce::AffineTransform waveform_placement { 100.0f, 0.0f, 57.5f, 0.0f, -20.0f, 90.0f };

/** The hexagon of a pad of size `w` x `h`: flat top and bottom, points left and right. */
inline juce::Path hexagon (float w, float h)
{
    juce::Path path;
    path.startNewSubPath (0.02f * w, 0.5f * h);
    path.lineTo (0.26f * w, 0.02f * h);
    path.lineTo (0.74f * w, 0.02f * h);
    path.lineTo (0.98f * w, 0.5f * h);
    path.lineTo (0.74f * w, 0.98f * h);
    path.lineTo (0.26f * w, 0.98f * h);
    path.closeSubPath();
    return path;
}
} // namespace vamba::gui::pad_layout

#pragma once

#include <array>
#include <cmath>
#include <numbers>

#include <juce_graphics/juce_graphics.h>

#include "gui/look/palette.h"

namespace vamba::gui::visualizer_layout
{
/** The visualiser's fixed drawing, in its own design units: a centre hexagon at (280, 240) inside a
    ring of eight big hexagons (the even steps) with a small one between each pair (the odd steps),
    step 0 at the top and the steps running clockwise. */
inline constexpr float centre_x = 280.0f;
inline constexpr float centre_y = 240.0f;
inline constexpr float outline_thickness = 4.0f;
/** Each edge runs past its two vertices by this much, so neighbouring edges meet without a notch. */
inline constexpr float edge_overhang = 1.1547005f; // 2 / sqrt (3)

inline const juce::Colour grey { 0xFF66696Du };
inline const juce::Colour& ring_colour = colours::panelTextColour;

/** The centre hexagon's corners, in drawing order. */
inline constexpr std::array<juce::Point<float>, 6> centre_hexagon { {
    { 238.5f, 168.5f }, { 321.5f, 168.5f }, { 363.0f, 240.0f }, { 321.5f, 311.5f }, { 238.5f, 311.5f }, { 197.0f, 240.0f } } };

/** A ring hexagon's corners relative to its centre, top-left first and clockwise. */
inline constexpr std::array<juce::Point<float>, 6> big_corners { {
    { -41.5f, -73.5f }, { 41.5f, -73.5f }, { 83.0f, 0.0f }, { 41.5f, 73.5f }, { -41.5f, 73.5f }, { -83.0f, 0.0f } } };
inline constexpr std::array<juce::Point<float>, 6> small_corners { {
    { -28.75f, -50.0f }, { 28.75f, -50.0f }, { 57.5f, 0.0f }, { 28.75f, 50.0f }, { -28.75f, 50.0f }, { -57.5f, 0.0f } } };

inline constexpr float big_radius = 145.0f;
inline constexpr float small_radius = 132.0f;
/** Horizontal stretch of the big hexagons' places: even positions (top, sides, bottom), odd ones. */
inline constexpr std::array<float, 2> big_stretch { 1.15f, 1.05f };
/** Horizontal stretch of the small hexagons' places, position by position. */
inline constexpr std::array<float, 8> small_stretch { 1.09f, 1.11f, 1.11f, 1.09f, 1.09f, 1.11f, 1.11f, 1.09f };

inline constexpr int num_steps = 16;

/** The first level ring's share of the centre hexagon's size: the outermost ring, which the others
    lie inside. */
inline constexpr float outer_ring_scale = 1.0f - 0.165f;
/** How far an edge's drawing reaches past its hexagon's corners: half the bar's thickness and the
    overhang, with a unit to spare for the smoothed border. */
inline constexpr float edge_reach = outline_thickness * 0.5f + edge_overhang + 1.0f;

/** Where step `step` (0 to 15) sits and which corner set it uses. */
struct Step_Hexagon
{
    juce::Point<float> centre;
    const std::array<juce::Point<float>, 6>* corners;
};

/** Big hexagon `position` (0 to 7) of the ring, which is also step 2 x position. */
inline juce::Point<float> big_centre (int position) noexcept
{
    const auto angle = std::numbers::pi_v<float> - (float) position * std::numbers::pi_v<float> / 4.0f;
    const auto stretch = big_stretch[(size_t) (position % 2)];
    return { centre_x + big_radius * stretch * std::sin (angle), centre_y + big_radius * std::cos (angle) };
}

inline Step_Hexagon step_hexagon (int step) noexcept
{
    if (step % 2 == 0)
        return { big_centre (step / 2), &big_corners };

    const auto angle = std::numbers::pi_v<float> - (float) step * std::numbers::pi_v<float> / 8.0f;
    const auto stretch = small_stretch[(size_t) ((step - 1) / 2)];
    return { { centre_x + small_radius * stretch * std::sin (angle), centre_y + small_radius * std::cos (angle) }, &small_corners };
}

/** Level rings inside the centre hexagon: the smoothed level L (0 to 60/72) lights L^3 x 8 of them. */
inline int ring_count (float level) noexcept
{
    return (int) (level * level * level * 8.0f);
}

/** The level the rings aim at: -60 dB and below (or no number) is 0, 0 dB and above is 60/72. */
inline float level_target (float level_db) noexcept
{
    if (! (level_db >= -60.0f))
        return 0.0f;
    return (std::min (level_db, 0.0f) + 60.0f) / 72.0f;
}

/** One 20 ms step of the display level: it jumps up to a louder target at once and falls by 5 %
    of the distance per step. */
inline float smoothed_level (float level, float target) noexcept
{
    const auto coefficient = target > level ? 1.0f : 0.05f;
    return level + coefficient * (target - level);
}

/** How strongly a sounding voice colours its step: sqrt of its peak's place between -60 and 0 dB. */
float voice_alpha (float peak) noexcept;
} // namespace vamba::gui::visualizer_layout

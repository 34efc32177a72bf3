#pragma once

#include <array>

#include <juce_graphics/juce_graphics.h>

#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/params/voice.h"

namespace vamba::gui
{
/** The part of a voice's first block that its pad shows: `display_samples` after skipping
    `lead_in_samples` from the hit. Their sum never exceeds the 480-sample preview block. */
struct Preview_Window
{
    int display_samples;
    int lead_in_samples;
};

/** The preview block's length: 10 ms at the previews' 48 kHz. */
inline constexpr int preview_block_samples = 480;
inline constexpr double preview_sample_rate = 48000.0;

/** Windows in `vamba::Voice` order: the cymbals skip their first 50 samples and show 48, the clap
    shows its first 24 samples and the rim shot 160; every other voice its whole first block. */
inline constexpr std::array<Preview_Window, 18> preview_windows { {
    { 480, 0 }, // Kick_A
    { 480, 0 }, // Kick_B
    { 480, 0 }, // Snare_A
    { 480, 0 }, // Snare_B
    { 48, 50 }, // High_Hat_Closed_A
    { 48, 50 }, // High_Hat_Closed_B
    { 48, 50 }, // High_Hat_Open
    { 480, 0 }, // Tom_Low
    { 480, 0 }, // Tom_High
    { 24, 0 }, // Clap
    { 160, 0 }, // Rimshot
    { 480, 0 }, // Conga_Low
    { 480, 0 }, // Conga_High
    { 48, 50 }, // Ride
    { 480, 0 }, // Tonal
    { 480, 0 }, // Cowbell
    { 480, 0 }, // Block
    { 48, 50 }, // Crash
} };

/** A preview whose scaled peak reaches this, or holds a sample that is not finite, draws flat. */
inline constexpr float preview_broken_peak = 100.0f;

/** Compressed normalisation of a rendered block, in place: every sample is scaled by (1/p)^0.75,
    p the block's peak, so a peak p becomes p^0.25 and quiet voices are drawn larger, loud ones
    smaller; the first channel is then clipped to [-1, 1]. A block that ends up broken (a channel
    peak of 100 or more, or a sample that is not finite) is cleared: a silent block (p = 0) is
    broken by the scaling and so draws a flat line. */
void shape_preview (const chowdsp::BufferView<float>& block) noexcept;

/** Replaces `path` with the preview of `samples`: x = (sample - lead_in) / display_samples,
    y = the sample, one point per sample up to 200 shown samples and about 200 points beyond
    (480 shown samples give 201). Clears the path when nothing is shown. */
void trace_preview (juce::Path& path, const float* samples, Preview_Window window);
} // namespace vamba::gui

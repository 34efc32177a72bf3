/*
 * Turns a rendered preview block into the pad's drawing. `shape_preview` rescales the block in
 * place, clips the first channel and zeroes the block when it is broken; `trace_preview` then
 * samples the first channel into a path of normalised points. `Voice_Waveform::update_path` calls
 * them in that order on the waveform thread.
 */
#include "gui/waveform_views/waveform_preview.h"

#include <algorithm>
#include <cmath>

namespace vamba::gui
{
namespace
{
    // The largest absolute sample over every channel.
    float block_peak (const chowdsp::BufferView<float>& block) noexcept
    {
        float peak = 0.0f;
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int n = 0; n < block.getNumSamples(); ++n)
                peak = std::max (peak, std::abs (block.getReadPointer (ch)[n]));
        return peak;
    }

    bool channel_is_broken (const float* samples, int count) noexcept
    {
        float peak = 0.0f;
        bool non_finite = false;
        for (int n = 0; n < count; ++n)
        {
            non_finite = non_finite || ! std::isfinite (samples[n]);
            peak = std::max (peak, std::abs (samples[n]));
        }
        return non_finite || peak >= preview_broken_peak;
    }
} // namespace

void shape_preview (const chowdsp::BufferView<float>& block) noexcept
{
    const int channels = block.getNumChannels();
    const int samples = block.getNumSamples();
    if (channels == 0 || samples == 0)
        return;

    // Example: peak 0.01 gives gain 100^0.75 ≈ 31.6, so the new peak is 0.316. Peak 0 gives gain
    // infinity, and 0 * infinity makes every sample NaN.
    const float gain = std::pow (1.0f / block_peak (block), 0.75f);
    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < samples; ++n)
            block.getWritePointer (ch)[n] *= gain;

    // Only the first channel, the one traced, is clipped; the others keep their scaled values for
    // the broken check.
    auto* first = block.getWritePointer (0);
    for (int n = 0; n < samples; ++n)
        first[n] = std::clamp (first[n], -1.0f, 1.0f);

    bool broken = false;
    for (int ch = 0; ch < channels; ++ch)
        broken = channel_is_broken (block.getReadPointer (ch), samples) || broken;

    if (broken)
        for (int ch = 0; ch < channels; ++ch)
            std::fill (block.getWritePointer (ch), block.getWritePointer (ch) + samples, 0.0f);
}

void trace_preview (juce::Path& path, const float* samples, Preview_Window window)
{
    path.clear();
    if (window.display_samples < 1)
        return;

    const auto shown = (float) window.display_samples;
    // Example: 480 shown samples give a step of 2.4, so indices 0, 2, 4, 7 and so on are used.
    const float step = shown / 200.0f;
    int last_index = -1;
    for (float x = 0.0f; x < shown; x += step)
    {
        const int index = window.lead_in_samples + (int) x;
        // With fewer than 200 shown samples the step is below one and indices repeat; each index
        // is drawn once. Example: 48 shown after 50 give indices 50 to 97.
        if (index == last_index)
            continue;

        const float y = samples[index];
        // The first point opens the subpath; every later point joins it with a line.
        if (last_index < 0)
            path.startNewSubPath (x / shown, y);
        else
            path.lineTo (x / shown, y);
        last_index = index;
    }
}
} // namespace vamba::gui

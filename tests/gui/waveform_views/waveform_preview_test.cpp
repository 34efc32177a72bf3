#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "gui/waveform_views/waveform_preview.h"
#include "tests/gui/waveform_views/view_set.h"

namespace vamba::gui
{
namespace waveform_preview_test
{
    /** A ramp 0, 1, 2, ... so each point's y names the sample it was taken from. */
    std::vector<float> sample_numbers (int count)
    {
        std::vector<float> samples ((size_t) count);
        for (int n = 0; n < count; ++n)
            samples[(size_t) n] = (float) n;
        return samples;
    }

    std::vector<juce::Point<float>> points_of (const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        for (juce::Path::Iterator it (path); it.next();)
            points.push_back ({ it.x1, it.y1 });
        return points;
    }

    struct PointCase
    {
        Preview_Window window;
        int points;
        int first_sample;
        int last_sample;
    };

    // Up to 200 shown samples give one point each; beyond, the step of shown / 200 samples gives
    // 200 points and the float sum of the steps one more, the last at the last shown sample.
    constexpr PointCase point_cases[] {
        { { 480, 0 }, 201, 0, 479 },
        { { 160, 0 }, 160, 0, 159 },
        { { 48, 50 }, 48, 50, 97 },
        { { 24, 0 }, 24, 0, 23 },
        { { 1, 0 }, 1, 0, 0 },
    };

TEST (WaveformPreview, ShowsOnePointPerSampleUpTo200AndAbout200Beyond)
{
    const auto samples = sample_numbers (preview_block_samples);
    for (const auto& c : point_cases)
    {
        juce::Path path;
        trace_preview (path, samples.data(), c.window);
        const auto points = points_of (path);
        ASSERT_EQ ((int) points.size(), c.points) << c.window.display_samples;
        EXPECT_EQ (points.front(), juce::Point<float> (0.0f, (float) c.first_sample));
        EXPECT_EQ (points.back().y, (float) c.last_sample);
        EXPECT_LT (points.back().x, 1.0f);
    }
}

TEST (WaveformPreview, NothingShownGivesAnEmptyPath)
{
    const auto samples = sample_numbers (8);
    juce::Path path;
    path.lineTo (1.0f, 1.0f);
    trace_preview (path, samples.data(), { 0, 0 });
    EXPECT_TRUE (path.isEmpty());
}

    struct ShapeCase
    {
        const char* what;
        float peak_sample;
        float other_sample;
        float shaped_peak;
        float shaped_other;
    };

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // A peak p becomes p^0.25 (the scale is (1/p)^0.75); the first channel is then held to [-1, 1].
    const ShapeCase shape_cases[] {
        { "a peak of 2 is scaled by 2^-0.75 and clipped", 2.0f, 1.0f, 1.0f, std::pow (2.0f, -0.75f) },
        { "a peak of 1/16 becomes 1/2", 0.0625f, -0.03125f, 0.5f, -0.25f },
        { "silence draws flat", 0.0f, 0.0f, 0.0f, 0.0f },
        { "a huge peak is clipped like any other", 1.0e9f, 1.0e3f, 1.0f, 1.0e3f * std::pow (1.0e9f, -0.75f) },
        { "an infinite sample draws flat", inf, 0.5f, 0.0f, 0.0f },
        { "a NaN draws flat", nan, 0.5f, 0.0f, 0.0f },
    };

TEST (WaveformPreview, ShapesTheFirstChannelByItsCompressedPeak)
{
    for (const auto& c : shape_cases)
    {
        float samples[] { c.peak_sample, c.other_sample, 0.0f };
        const chowdsp::BufferView<float> block (samples, 3);
        shape_preview (block);
        EXPECT_FLOAT_EQ (samples[0], c.shaped_peak) << c.what;
        EXPECT_FLOAT_EQ (samples[1], c.shaped_other) << c.what;
        EXPECT_EQ (samples[2], 0.0f) << c.what;
    }
}

TEST (WaveformPreview, ClipsOnlyTheFirstChannelButClearsEveryChannelWhenBroken)
{
    float left[] { 2.0f, 0.0f };
    float right[] { -2.0f, 0.0f };
    float* channels[] { left, right };
    shape_preview (chowdsp::BufferView<float> (channels, 2, 2));
    EXPECT_EQ (left[0], 1.0f);
    EXPECT_FLOAT_EQ (right[0], -std::pow (2.0f, 0.25f));

    // The first channel is clipped before the check, so only another channel can reach 100.
    for (const float right_peak : { nan, 1.0e9f })
    {
        float broken_left[] { 0.5f, 0.25f };
        float broken_right[] { right_peak, 0.0f };
        float* broken[] { broken_left, broken_right };
        shape_preview (chowdsp::BufferView<float> (broken, 2, 2));
        EXPECT_EQ (broken_left[0], 0.0f) << right_peak;
        EXPECT_EQ (broken_left[1], 0.0f) << right_peak;
        EXPECT_EQ (broken_right[0], 0.0f) << right_peak;
    }
}
} // namespace waveform_preview_test
} // namespace vamba::gui

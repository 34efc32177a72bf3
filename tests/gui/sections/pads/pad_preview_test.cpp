#include <gtest/gtest.h>

#include "tests/gui/sections/pads/pads_rig.h"

namespace vamba::test
{
namespace pad_preview_test
{
    /** Pixels of the pad's waveform strip (x 58 to 157, y 68 to 112: between the icon and the
        name, inside the hexagon's slanted sides) drawn in the voice's colour. */
    int trace_pixels (gui::Pad& pad)
    {
        const auto image = pad.createComponentSnapshot (pad.getLocalBounds(), true, 1.0f);
        const auto colour = gui::constants::voice_colour (voice_index (pad.voice));
        int count = 0;
        for (int y = 68; y < 112; ++y)
            for (int x = 58; x < 157; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= 16; };
                if (pixel.getAlpha() > 32 && near (pixel.getRed(), colour.getRed()) && near (pixel.getGreen(), colour.getGreen()) && near (pixel.getBlue(), colour.getBlue()))
                    ++count;
            }
        return count;
    }

TEST (PadPreview, EachWaveformViewRepaintsItsVoicesPad)
{
    Open_Pads open;
    for (size_t v = 0; v < num_voices; ++v)
        EXPECT_EQ (open.previews.voice_waveforms[v].component.getComponent(), &open.pads.pads[v]) << v;
}

TEST (PadPreview, EveryPadDrawsItsVoicesPreviewInTheVoicesColour)
{
    Open_Pads open;
    ASSERT_TRUE (wait_for_previews (open.previews));

    // A trace 100 units long and 2.2 thick covers a few hundred pixels; without a path there is none.
    for (auto& pad : open.pads.pads)
        EXPECT_GT (trace_pixels (pad), 150) << voice_index (pad.voice);

    for (auto& view : open.previews.voice_waveforms)
    {
        const juce::ScopedLock lock (view.path_lock);
        view.path.clear();
    }
    for (auto& pad : open.pads.pads)
        EXPECT_EQ (trace_pixels (pad), 0) << voice_index (pad.voice);
}
} // namespace pad_preview_test
} // namespace vamba::test

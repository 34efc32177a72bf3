/*
 * Checks the two-channel float buffer and its non-owning view. A new buffer's channels start
 * 16-byte aligned and zeroed, and they do not overlap. setCurrentSize only ever narrows what the
 * view reports. A sub-view clear touches only its own sample range, on every channel.
 */
#include "dsp/kit/buffers/buffer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace buffer_test
{
TEST (Buffer, ChannelsAreAlignedAndClearedAtEverySize)
{
    for (int numSamples : { 1, 63, 441, 512 })
    {
        chowdsp::Buffer<float> buffer { 2, numSamples };
        for (int ch = 0; ch < 2; ++ch)
        {
            // Sizes 63 and 441 are not multiples of four floats, yet each channel's start must
            // still sit on a 16-byte boundary.
            EXPECT_EQ (reinterpret_cast<std::uintptr_t> (buffer.getWritePointer (ch)) % 16, 0u) << numSamples;
            for (int n = 0; n < numSamples; ++n)
                EXPECT_EQ (buffer.getReadPointer (ch)[n], 0.0f);
        }
        // Channels must not overlap: writing the last sample of channel 0 leaves channel 1 alone.
        buffer.getWritePointer (0)[numSamples - 1] = 1.0f;
        EXPECT_EQ (buffer.getReadPointer (1)[0], 0.0f);
    }
}

TEST (Buffer, CurrentSizeNarrowsTheViewButNeverGrowsPastTheAllocation)
{
    chowdsp::Buffer<float> buffer { 2, 64 };
    buffer.setCurrentSize (1, 32);
    EXPECT_EQ (buffer.getView().getNumChannels(), 1);
    EXPECT_EQ (buffer.getView().getNumSamples(), 32);
    // The request for 4 channels and 1000 samples exceeds the 2 x 64 allocation, so the buffer
    // goes on reporting 2 and 64.
    buffer.setCurrentSize (4, 1000);
    EXPECT_EQ (buffer.getNumChannels(), 2);
    EXPECT_EQ (buffer.getNumSamples(), 64);
}

TEST (BufferView, SubViewAndClearTouchOnlyTheirRange)
{
    float left[8] { 1, 1, 1, 1, 1, 1, 1, 1 };
    float right[8] { 2, 2, 2, 2, 2, 2, 2, 2 };
    float* channels[] { left, right };
    const chowdsp::BufferView<float> view { channels, 2, 8 };

    // subView (2, 3) covers samples 2, 3 and 4 of both channels. Only those become zero; the rest
    // keep 1 on the left and 2 on the right.
    view.subView (2, 3).clear();
    const float expectedLeft[8] { 1, 1, 0, 0, 0, 1, 1, 1 };
    for (int n = 0; n < 8; ++n)
    {
        EXPECT_EQ (left[n], expectedLeft[n]) << n;
        EXPECT_EQ (right[n], expectedLeft[n] * 2.0f) << n;
    }

    // A writable view converts to a read-only view over the same channel pointers.
    const chowdsp::BufferView<const float> readOnly = view;
    EXPECT_EQ (readOnly.getNumChannels(), 2);
    EXPECT_EQ (readOnly.getReadPointer (1), right);
}
} // namespace buffer_test

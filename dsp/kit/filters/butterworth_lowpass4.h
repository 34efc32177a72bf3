#pragma once

#include "dsp/kit/filters/iir_filter.h"
#include "dsp/kit/filters/prewarp.h"

namespace chowdsp
{
/** Fourth-order Butterworth low-pass as two biquads in series, each the bilinear transform
    (pre-warped at fc) of 1 / (s^2/wc^2 + s/(wc Q) + 1), with the Butterworth pair Q = 1.306563
    then Q = 0.5411961: -3 dB exactly at fc, 24 dB per octave beyond, a double zero at Nyquist.
        t = tan (pi fc / fs),  r = 1 / t^2,  q = 1 / (t Q),  a0 = r + q + 1
        b0 = b2 = 1 / a0,  b1 = 2 / a0,  a1 = 2 (1 - r) / a0,  a2 = (r - q + 1) / a0
    fc is clamped to 0.49 fs, so a 20 kHz setting stays a stable low-pass at 32 kHz. */
class ButterworthLowpass4
{
public:
    static constexpr float sectionQs[2] { 1.306563f, 0.5411961f };

    /** Stores the rate and clears both sections; the owner sets the cutoff next. */
    void prepare (float sampleRate) noexcept
    {
        fs = sampleRate;
        reset();
    }

    void reset() noexcept
    {
        for (auto& section : sections)
            section.reset();
    }

    void setCutoffFrequency (float cutoffHz) noexcept
    {
        const auto t = vamba::dsp::prewarp_tan (cutoffHz, fs);
        const auto r = 1.0f / (t * t);
        for (int i = 0; i < 2; ++i)
        {
            const auto q = 1.0f / (t * sectionQs[i]);
            const auto a0 = r + q + 1.0f;
            sections[i].setCoefs ({ 1.0f / a0, 2.0f / a0, 1.0f / a0 }, { 1.0f, 2.0f * (1.0f - r) / a0, (r - q + 1.0f) / a0 });
        }
    }

    float processSample (float x, int channel = 0) noexcept
    {
        return sections[1].processSample (sections[0].processSample (x, channel), channel);
    }

    /** The first section runs over the whole channel, then the second. */
    void processBlock (float* data, int numSamples, int channel = 0) noexcept
    {
        sections[0].processBlock (data, numSamples, channel);
        sections[1].processBlock (data, numSamples, channel);
    }

    /** Every channel of the view in place, each with its own state. */
    void processBlock (const BufferView<float>& block) noexcept
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            processBlock (block.getWritePointer (ch), block.getNumSamples(), ch);
    }

private:
    IIRFilter<2> sections[2];
    float fs = 48000.0f;
};
} // namespace chowdsp

#include "dsp/voices/kick_pulse_shaper.h"

#include "dsp/kit/filters/prewarp.h"

#include <array>

namespace vamba::dsp
{
void KickPulseShaper::prepare (float sampleRate)
{
    fs = sampleRate;
    capacitor.prepare (sampleRate);
}

void KickPulseShaper::settle() noexcept
{
    // The circuit rests within about 0.5 ms; 256 samples cover that up to 192 kHz.
    std::array<float, 256> silence {};
    processBlock ({ silence.data(), (int) silence.size() });
}

void KickPulseShaper::beginBlock() noexcept
{
    // One-pole low-pass, bilinear with prewarping: b0 = b1 = t / (1 + t), a1 = (t - 1) / (t + 1).
    const auto t = prewarp_tan (inputCutoff, fs);
    b0 = t / (1.0f + t);
    b1 = b0;
    a1 = (t - 1.0f) / (t + 1.0f);
}

void KickPulseShaper::processBlock (const chowdsp::BufferView<float>& block) noexcept
{
    beginBlock();
    auto* x = block.getWritePointer (0);
    for (int n = 0; n < block.getNumSamples(); ++n)
        x[n] = processSample (x[n]);
}
} // namespace vamba::dsp

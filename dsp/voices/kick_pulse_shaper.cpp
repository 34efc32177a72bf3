#include "dsp/voices/kick_pulse_shaper.h"

#include "dsp/kit/filters/prewarp.h"
#include "platform/vector_ops.h"

#include <array>
#include <bit>
#include <cstdint>

namespace vamba::dsp
{
float KickPulseShaper::O::operator() (float z) const noexcept
{
    if (z < -3.3414595f)
        return 0.0f;
    if (z < 8.0f)
        return -0.0013142931f * z * z * z + 0.047759313f * z * z + 0.36319527f * z + 0.63131833f;

    const auto bits = std::bit_cast<std::uint32_t> (z);
    const auto e = (float) ((int) ((bits >> 23) & 0xffu) - 127);
    const auto m = std::bit_cast<float> ((bits & 0x807fffffu) | 0x3f800000u);
    const auto p = 0.16404256f * m * m * m - 1.0988653f * m * m + 3.148298f * m - 2.2134752f;
    return z - 0.6931472f * (p + e);
}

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

void KickPulseShaper::processBlock (const chowdsp::BufferView<float>& block) noexcept
{
    // One-pole low-pass, bilinear with prewarping: b0 = b1 = t / (1 + t), a1 = (t - 1) / (t + 1).
    const auto t = prewarp_tan (inputCutoff, fs);
    b0 = t / (1.0f + t);
    b1 = b0;
    a1 = (t - 1.0f) / (t + 1.0f);

    auto* x = block.getWritePointer (0);
    const auto numSamples = block.getNumSamples();
    for (int n = 0; n < numSamples; ++n)
    {
        const auto u = b0 * x[n] + lowpassState;
        lowpassState = b1 * x[n] - a1 * u;
        source.setVoltage (u);

        diode.incident (outerParallel.reflected());
        x[n] = chowdsp::wdft::voltage (outputResistor); // before this sample's incident pass
        outerParallel.incident (diode.reflected());
    }

    vec::offset (x, x, settledOffset, numSamples);
    vec::scale (x, x, 2.0f, numSamples);
}
} // namespace vamba::dsp

#include "dsp/voices/attack_fader.h"

#include <algorithm>

#include "dsp/kit/buffers/round_up_to_four.h"
#include "platform/vector_ops.h"

namespace vamba::dsp
{
chowdsp::BufferView<float> AttackFader::processBlock (int hitPosition, int numSamples, ScratchArena& scratch) noexcept
{
    const auto count = std::max (numSamples, 0);
    auto* gains = scratch.allocate<float> (round_up_to_four (count), 16);
    if (gains == nullptr)
        return {};

    if (hitPosition >= 0)
    {
        value = 0.0f;
        remaining = fadeLength;
    }

    // A length of 0 (or less) fades over nothing: no increment is formed, so 1 / 0 never
    // happens, and the curve is 1 from the first sample.
    int n = 0;
    if (remaining > 0)
    {
        const auto increment = 1.0f / static_cast<float> (fadeLength);
        for (; n < count && remaining > 0; ++n, --remaining)
        {
            value += increment;
            gains[n] = value;
        }
    }
    else
    {
        remaining = 0;
    }

    if (remaining == 0)
    {
        value = 1.0f;
        vec::fill (gains + n, 1.0f, count - n);
    }

    return { gains, count };
}

void AttackFader::runOut (int numSamples) noexcept
{
    if (remaining > 0)
    {
        // The same steps as the ramp above, so a fade that runs on into a sounding block goes on
        // from the same gain.
        const auto increment = 1.0f / static_cast<float> (fadeLength);
        for (int n = 0; n < numSamples && remaining > 0; ++n, --remaining)
            value += increment;
    }
    else
    {
        remaining = 0;
    }

    if (remaining == 0)
        value = 1.0f;
}
} // namespace vamba::dsp

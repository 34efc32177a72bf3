#include "dsp/mix/output_meter.h"

#include "dsp/kit/maths/fast_db.h"
#include "dsp/kit/smoothing/one_pole_coefficient.h"

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
void OutputMeter::prepare (double sampleRate) noexcept
{
    const auto fs = (float) sampleRate;
    attack = one_pole_coefficient (1.0f, fs);
    release = one_pole_coefficient (20.0f, fs);
    one_minus_attack = 1.0f - attack;
    one_minus_release = 1.0f - release;
    envelopes = {};
    level_db.store (unprepared_db, std::memory_order_release);
}

void OutputMeter::process (const chowdsp::BufferView<float>& main, bool editorOpen) noexcept
{
    if (! editorOpen)
    {
        // Nobody looks: skip the work and forget the envelopes, so an editor opens on a clean meter.
        envelopes = {};
        level_db.store (floor_db, std::memory_order_release);
        return;
    }

    // The block's level is its loudest envelope value, so the envelopes need no buffer of their own.
    const auto numSamples = main.getNumSamples();
    float peak = 0.0f;
    for (int ch = 0; ch < std::min (main.getNumChannels(), 2); ++ch)
    {
        const auto* in = main.getReadPointer (ch);
        auto env = envelopes[(size_t) ch];
        for (int n = 0; n < numSamples; ++n)
        {
            const auto x = std::abs (in[n]);
            env += (x > env ? one_minus_attack : one_minus_release) * (x - env);
            peak = std::max (peak, env);
        }
        // One NaN or infinity would stay in the recursion for good and pin the level to the floor.
        envelopes[(size_t) ch] = std::isfinite (env) ? env : 0.0f;
    }

    const auto p = std::min (peak, 1.0f);
    const auto level = p > 0.0f ? std::max (fast_gain_to_db (p), floor_db) : floor_db;
    level_db.store (level, std::memory_order_release);
}

void OutputMeter::reset() noexcept
{
    envelopes = {};
    level_db.store (floor_db, std::memory_order_release);
}
} // namespace vamba::dsp

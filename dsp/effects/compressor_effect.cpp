#include "dsp/effects/compressor_effect.h"

#include "dsp/effects/scratch_sizes.h"
#include "dsp/kit/maths/fast_db.h"
#include "dsp/kit/maths/precise_exp_log.h"
#include "dsp/kit/smoothing/one_pole_coefficient.h"
#include "platform/vector_ops.h"

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
namespace
{
    constexpr size_t compressorEffectBufferAlignment = 16;

    /** Below this the follower's level would give the knee's power a zero base. */
    constexpr float silentLevel = 1.0e-15f;

    /** The largest sample the detector reads, +24 dBFS. c e^(k x) leaves the float range near
        x = 40, and the follower then turns inf - inf into NaN; far above full scale the gain is
        at its floor anyway. */
    constexpr float maxDetectorInput = 16.0f;

    /** The knee's gain for four follower levels: p = (2 level / T)^exponent, gain = 2 p / (p + 1),
        written 2 (p / (p + 1)) so a huge p gives 2 rather than overflowing; 1 below the silent level. */
    inline float4 knee_gain (float4 level, float4 twoOverThreshold, float4 exponent) noexcept
    {
        const auto p = exp2_precise (exponent * log2_precise (level * twoOverThreshold));
        return xsimd::select (level < float4 (silentLevel), float4 (1.0f), float4 (2.0f) * (p / (p + float4 (1.0f))));
    }

    /** samples[n] *= the gains gainAt (n) gives for samples n to n + 3, four at a time from
        `start`; the last (end - start) mod 4 samples one by one, each from the first lane of its
        own call. */
    template <typename GainAt>
    void apply_gains (float* samples, int start, int end, GainAt&& gainAt) noexcept
    {
        int n = start;
        for (; n + 4 <= end; n += 4)
            (float4::load_unaligned (samples + n) * gainAt (n)).store_unaligned (samples + n);
        for (; n < end; ++n)
            samples[n] *= gainAt (n).get (0);
    }
} // namespace

CompressorEffect::CompressorEffect (CompressorParams& compressorParams) : params (compressorParams)
{
    threshold_smoother.setParameterHandle (params.amount.get());
    threshold_smoother.mappingFunction = [] (float amount) { return fast_db_to_gain (-36.0f * amount); };
    makeup_smoother.setRampLength (0.025);
}

CompressorEffect::~CompressorEffect() = default;

float CompressorEffect::release_time_ms (float speedMs) noexcept
{
    return std::clamp (3.0f * speedMs, 10.0f, 60.0f);
}

float CompressorEffect::makeup_gain (float threshold, float ratio) noexcept
{
    return std::pow (1.0f / threshold, 1.0f - 1.0f / ratio);
}

size_t CompressorEffect::prepareToPlay (double sampleRate, int maxBlockSize)
{
    threshold_smoother.prepare (sampleRate, maxBlockSize, false);
    ratio_smoother.prepare (sampleRate, maxBlockSize, false);
    sample_rate = (float) sampleRate;
    // sqrt 5 and 2 exp (-sqrt 5): a full-scale positive sample drives the detector to exactly 2.
    detector_k = 2.236068f;
    detector_c = 0.21375585f;
    envelope = silent_level();
    makeup_smoother.prepare (sampleRate, maxBlockSize, false);
    return scratch_bytes_for_buffers (4, maxBlockSize);
}

float CompressorEffect::silent_level() const noexcept
{
    return detector_c; // c exp (k x 0)
}

void CompressorEffect::reset()
{
    envelope = silent_level();
    makeup_smoother.reset();
}

void CompressorEffect::updateParametersInactive()
{
    threshold_smoother.reset();
    ratio_smoother.reset (params.ratio->get_modulated_value());
    makeup_smoother.reset (makeup_gain (threshold_smoother.getCurrentValue(), ratio_smoother.getCurrentValue()));
}

void CompressorEffect::processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const int numSamples = block.getNumSamples();
    if (block.getNumChannels() < 1 || numSamples <= 0)
        return;

    auto* thresholds = scratch.allocate<float> ((size_t) numSamples, compressorEffectBufferAlignment);
    auto* ratios = scratch.allocate<float> ((size_t) numSamples, compressorEffectBufferAlignment);
    auto* levels = scratch.allocate<float> ((size_t) numSamples, compressorEffectBufferAlignment);
    if (thresholds == nullptr || ratios == nullptr || levels == nullptr)
        return; // an undersized arena leaves the block uncompressed rather than writing through null

    threshold_smoother.process (numSamples, thresholds);
    ratio_smoother.process (params.ratio->get_modulated_value(), numSamples, ratios);

    const float speedMs = params.speed->get_modulated_value();
    const float attack = one_pole_coefficient (speedMs, sample_rate);
    const float release = one_pole_coefficient (release_time_ms (speedMs), sample_rate);
    attack_coefficients = { attack, 1.0f - attack };
    release_coefficients = { release, 1.0f - release };

    auto* samples = block.getWritePointer (0);

    // The detector follows the signed sample: no rectification, so it is asymmetric by design.
    // Its exponentials c exp (k x) = c 2^(k log2 (e) x) and the knee's gains run four at a time;
    // only the follower goes sample by sample.
    const auto c = float4 (detector_c), kLog2e = float4 (detector_k * 1.44269504f), maxInput = float4 (maxDetectorInput);
    auto detect = [&] (int start, int end)
    {
        int n = start;
        for (; n + 4 <= end; n += 4)
            (c * exp2_precise (kLog2e * xsimd::min (float4::load_unaligned (samples + n), maxInput))).store_aligned (levels + n);
        for (; n < end; ++n)
            levels[n] = (c * exp2_precise (kLog2e * float4 (std::min (samples[n], maxDetectorInput)))).get (0);
    };

    float env = envelope;
    auto follow = [&] (int start, int end)
    {
        for (int n = start; n < end; ++n)
        {
            const float d = levels[n];
            env += (d - env) * (d > env ? attack_coefficients.second : release_coefficients.second);
            levels[n] = env;
        }
    };

    // Every read below stays within the block: a group is only loaded whole where it lies whole.
    auto load = [numSamples] (const float* buffer, int n)
    { return n + 4 <= numSamples ? float4::load_aligned (buffer + n) : float4 (buffer[n]); };

    const auto gliding = threshold_smoother.isSmoothing() || ratio_smoother.isSmoothing();
    const float exponent = gliding ? 0.0f : 1.0f / ratio_smoother.getCurrentValue() - 1.0f;
    const auto twoOverThreshold = float4 (gliding ? 0.0f : 2.0f / threshold_smoother.getCurrentValue());
    auto shape = [&] (int start, int end)
    {
        if (gliding)
            apply_gains (samples, start, end, [&] (int n)
                         { return knee_gain (load (levels, n), float4 (2.0f) / load (thresholds, n), float4 (1.0f) / load (ratios, n) - float4 (1.0f)); });
        else if (exponent != 0.0f)
            apply_gains (samples, start, end, [&] (int n) { return knee_gain (load (levels, n), twoOverThreshold, float4 (exponent)); });
        // At ratio 1 the exponent is 0 and the knee's gain exactly 1 at every level: nothing to apply.
    };

    // Detector, follower and knee a few groups at a time: the vector work then runs in the shadow
    // of the follower's chain. Chunks start at multiples of four, so every group falls where it
    // would over the whole block.
    constexpr int chunk = 16;
    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto end = std::min (start + chunk, numSamples);
        detect (start, end);
        follow (start, end);
        shape (start, end);
    }
    envelope = env;

    const auto makeupMark = scratch.get_bytes_used();
    auto* makeup = scratch.allocate<float> ((size_t) numSamples, compressorEffectBufferAlignment);
    if (makeup == nullptr)
        return;
    makeup_smoother.process (makeup_gain (threshold_smoother.getCurrentValue(), ratio_smoother.getCurrentValue()), numSamples, makeup);

    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        vec::apply_gain (block.getWritePointer (ch), block.getReadPointer (ch), makeup_smoother.getRamp(), makeup_smoother.getCurrentValue(), numSamples);
    scratch.rewind (makeupMark);
}

VoiceEffect::MainParams CompressorEffect::getParams() const
{
    MainParams knobs;
    knobs.push_back (params.amount.get());
    return knobs;
}

VoiceEffect::TweakGroups CompressorEffect::getTweakParams() const
{
    TweakParams group { "Compressor", {} };
    group.params.push_back (params.speed.get());
    group.params.push_back (params.ratio.get());

    TweakGroups groups;
    groups.push_back (group);
    return groups;
}
} // namespace vamba::dsp

#include "dsp/effects/master_limiter_effect.h"

#include "dsp/effects/scratch_sizes.h"
#include "dsp/kit/maths/fast_db.h"
#include "dsp/kit/smoothing/one_pole_coefficient.h"
#include "platform/vector_ops.h"

#include <cmath>

namespace vamba::dsp
{
namespace
{
    /** The knee's edges as linear levels: -K/2 and +K/2 dB around full scale. */
    struct KneeEdges
    {
        float lo, hi;
    };

    KneeEdges knee_edges (float kneeDb) noexcept
    {
        return { fast_db_to_gain (-kneeDb / 2.0f), fast_db_to_gain (kneeDb / 2.0f) };
    }

    /** Soft knee of a 2:1 ratio: -(L + K/2)^2 / (4 K) dB, zero at the lower edge and -K/4 at the upper. */
    template <typename T>
    T knee_gain_db (T levelDb, T kneeDb) noexcept
    {
        const auto w = levelDb + kneeDb / T (2.0f);
        return -(w * w) / (T (4.0f) * kneeDb);
    }
} // namespace

MasterLimiterEffect::MasterLimiterEffect (MasterLimiterParams& limiterParams) : params (limiterParams)
{
    drive_smoother.setParameterHandle (params.drive.get());
    // Both glides are read through isSmoothing() / getCurrentValue() once settled.
    drive_smoother.setFillsSettledBlocks (false);
    hpf_smoother.setFillsSettledBlocks (false);
    // The offset is read at every mapping, so turning it moves the drive with the same glide.
    drive_smoother.mappingFunction = [&p = params] (float driveDb) { return fast_db_to_gain (driveDb + p.drive_offset->get_modulated_value()); };

    hpf_smoother.setParameterHandle (params.hpf.get());
}

MasterLimiterEffect::~MasterLimiterEffect() = default;

size_t MasterLimiterEffect::prepareToPlay (double sampleRate, int maxBlockSize)
{
    sample_rate = (float) sampleRate;
    envelope = 0.0f;
    drive_smoother.prepare (sampleRate, maxBlockSize, false);
    sidechain_hpf.prepare (sampleRate);
    hpf_smoother.prepare (sampleRate, maxBlockSize, false);
    knob_changes.forget(); // the first skip always follows

    return scratch_bytes_for_buffers (2, maxBlockSize);
}

void MasterLimiterEffect::reset()
{
    sidechain_hpf.reset();
    envelope = 0.0f;
}

void MasterLimiterEffect::processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numChannels = block.getNumChannels();
    const auto numSamples = block.getNumSamples();
    if (numSamples <= 0 || numChannels <= 0)
        return;

    applyDrive (block, scratch);

    // The detector listens to the mono sum, so both channels take one gain and the image stays put.
    auto* side = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
    auto* gains = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
    if (side == nullptr || gains == nullptr)
        return; // an arena sized below the reported need: leave the block driven but unlimited

    juce::FloatVectorOperations::copy (side, block.getReadPointer (0), numSamples);
    if (numChannels >= 2)
        juce::FloatVectorOperations::add (side, block.getReadPointer (1), numSamples);
    if (numChannels != 1)
        juce::FloatVectorOperations::multiply (side, 1.0f / (float) numChannels, numSamples);

    detectLevels (side, numSamples, scratch);
    computeGains (side, gains, numSamples, params.knee->get_modulated_value());

    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::multiply (block.getWritePointer (ch), gains, numSamples);

    // A non-finite input leaves the follower stuck; start over rather than carry it into the next block.
    if (! std::isfinite (envelope))
        reset();
}

void MasterLimiterEffect::skip_silence (int numSamples) noexcept
{
    // Settled glides on unchanged knobs would stay where they are.
    const auto moved = knob_changes.moved();
    if (! moved && ! drive_smoother.isSmoothing() && ! hpf_smoother.isSmoothing())
        return;
    drive_smoother.process (numSamples, nullptr);
    hpf_smoother.process (numSamples, nullptr);
}

void MasterLimiterEffect::applyDrive (const chowdsp::BufferView<float>& block, ScratchArena& scratch) noexcept
{
    const auto frame = scratch.create_frame();
    auto* driveGains = scratch.allocate<float> ((size_t) block.getNumSamples(), scratchAlignment);
    drive_smoother.process (block.getNumSamples(), driveGains);
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        vec::apply_gain (block.getWritePointer (ch), block.getReadPointer (ch), drive_smoother.getRamp(), drive_smoother.getCurrentValue(), block.getNumSamples());
}

void MasterLimiterEffect::detectLevels (float* side, int numSamples, ScratchArena& scratch) noexcept
{
    const auto frame = scratch.create_frame();
    auto* cutoffs = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
    hpf_smoother.process (numSamples, cutoffs);

    if (hpf_smoother.isSmoothing() && cutoffs != nullptr)
    {
        for (int n = 0; n < numSamples; ++n)
        {
            sidechain_hpf.setCutoffFrequency (cutoffs[n]);
            side[n] = sidechain_hpf.processSample (0, side[n]);
        }
        followEnvelope (side, numSamples, [] (float x) { return x; });
    }
    else if (hpf_smoother.getCurrentValue() > params.hpf->getNormalisableRange().start)
    {
        // Filter and follower in one pass: two chains from sample to sample that the processor
        // overlaps, where one pass after the other would wait on each in turn.
        sidechain_hpf.setCutoffFrequency (hpf_smoother.getCurrentValue());
        auto core = sidechain_hpf.loadCore (0);
        followEnvelope (side, numSamples, [&core] (float x) { return core.processSample (x); });
        sidechain_hpf.storeCore (0, core);
    }
    else
    {
        // At the lowest setting the detector hears everything; the idle filter holds no stale state.
        sidechain_hpf.reset();
        followEnvelope (side, numSamples, [] (float x) { return x; });
    }
}

template <typename Filter>
void MasterLimiterEffect::followEnvelope (float* side, int numSamples, Filter&& filter) noexcept
{
    // Instant attack; the release is a one-pole fall of time constant `release` ms.
    const auto releaseMs = params.release->get_modulated_value();
    const auto r = one_pole_coefficient (releaseMs, sample_rate);
    const auto fall = 1.0f - r;

    auto e = envelope;
    for (int n = 0; n < numSamples; ++n)
    {
        const auto level = std::abs (filter (side[n]));
        if (level > e)
            e = level;
        else
            e = e + fall * (level - e);
        side[n] = e;
    }
    envelope = e;
}

float MasterLimiterEffect::gain_for_envelope (float e, float kneeDb) noexcept
{
    const auto [lo, hi] = knee_edges (kneeDb);
    if (e <= lo)
        return 1.0f;
    if (e >= hi)
        return fast_exp2_cubic (-0.5f * fast_log2_cubic (e));
    return fast_db_to_gain (knee_gain_db (fast_gain_to_db (e), kneeDb));
}

void MasterLimiterEffect::computeGains (const float* envelopes, float* gains, int numSamples, float kneeDb) noexcept
{
    const auto [lo, hi] = knee_edges (kneeDb);
    const float4 loLanes (lo), hiLanes (hi), kneeLanes (kneeDb), one (1.0f);

    int n = 0;
    for (; n + 4 <= numSamples; n += 4)
    {
        const auto e = float4::load_unaligned (envelopes + n);
        if (xsimd::all (e <= loLanes))
        {
            one.store_unaligned (gains + n); // below the knee: nothing to compute
            continue;
        }
        // All three regions are computed; the lane masks pick one per lane (a zero knee only ever
        // picks the outer two, so its division by zero never reaches the output).
        const auto above = fast_exp2_cubic (float4 (-0.5f) * fast_log2_cubic (e));
        const auto inside = fast_db_to_gain (knee_gain_db (fast_gain_to_db (e), kneeLanes));
        const auto gain = xsimd::select (e <= loLanes, one, xsimd::select (e >= hiLanes, above, inside));
        gain.store_unaligned (gains + n);
    }

    for (; n < numSamples; ++n)
        gains[n] = gain_for_envelope (envelopes[n], kneeDb);
}
} // namespace vamba::dsp

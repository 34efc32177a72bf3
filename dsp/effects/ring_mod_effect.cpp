#include "dsp/effects/ring_mod_effect.h"

#include "dsp/effects/scratch_sizes.h"
#include "dsp/kit/maths/simd4.h"
#include "platform/vector_ops.h"

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
namespace
{
    constexpr float ringModEffectPi = 3.1415927f;
    constexpr float ringModEffectHalfPi = ringModEffectPi * 0.5f;

    /** The low cut is a Butterworth-damped high-pass: Q = 1/sqrt2. */
    constexpr float lowCutQ = 0.70710677f;
} // namespace

RingModEffect::RingModEffect (RingModParams& ringModParams) : params (ringModParams)
{
    wet_smoother.mappingFunction = [] (float x) { return wetGain (x); };
    dry_smoother.mappingFunction = [] (float x) { return dryGain (x); };
    for (auto* smoother : { &wet_smoother, &dry_smoother })
    {
        smoother->setParameterHandle (params.ringmod.get());
        smoother->setRampLength (0.05);
        smoother->reset();
    }
    low_cut_filter.setQValue (lowCutQ);
}

RingModEffect::~RingModEffect() = default;

float RingModEffect::wetGain (float ringmod) noexcept
{
    return std::sin (0.5f * ringmod * ringModEffectHalfPi);
}

float RingModEffect::dryGain (float ringmod) noexcept
{
    return std::sin ((1.0f - 0.5f * ringmod) * ringModEffectHalfPi);
}

float RingModEffect::diode (float u) noexcept
{
    constexpr float turnOn = 0.36f;
    constexpr float linearFrom = 0.45f;
    if (u < turnOn)
        return 0.0f;
    if (u < linearFrom)
    {
        // (u - 0.36)^2 / 0.18: reaches 0.045 with slope 1 at 0.45, where the line takes over.
        const auto over = u - turnOn;
        return over * over * 5.5555573f;
    }
    return u - linearFrom + 0.045f;
}

size_t RingModEffect::prepareToPlay (double sampleRate, int maxBlockSize)
{
    sample_rate = (float) sampleRate;
    osc_sample_rate = (float) sampleRate;
    osc_x = -1.0f;
    osc_y = 0.0f;

    wet_smoother.prepare (sampleRate, maxBlockSize, false);
    dry_smoother.prepare (sampleRate, maxBlockSize, false);

    low_cut_filter.prepare (sampleRate);
    delay_line.prepare ({ sampleRate, (juce::uint32) std::max (maxBlockSize, 1), 1 });

    state_dirty = false;

    // Three sample buffers per block (wet gains, modulated path, dry gains): 12 bytes a sample,
    // each buffer counted in whole 16-byte groups so odd block sizes fit as well.
    return scratch_bytes_for_buffers (3, maxBlockSize);
}

void RingModEffect::reset()
{
    // Nothing ran since the last clear: skip it, so an idle voice's silent blocks cost nothing.
    if (! state_dirty)
        return;

    osc_x = -1.0f;
    osc_y = 0.0f;
    delay_line.reset();
    low_cut_filter.reset();
    wet_smoother.reset();
    dry_smoother.reset();
    state_dirty = false;
}

void RingModEffect::updateParametersInactive()
{
    wet_smoother.reset();
    dry_smoother.reset();
}

namespace
{
    /** `RingModEffect::diode` on four values at once, its pieces chosen by lane masks: the ring's
        diodes switch on and off from sample to sample in no pattern a branch could predict. */
    inline float4 diode4 (float4 u) noexcept
    {
        const auto over = u - float4 (0.36f);
        const auto curved = xsimd::select (u < float4 (0.45f), over * over * float4 (5.5555573f), u - float4 (0.45f) + float4 (0.045f));
        return xsimd::select (u < float4 (0.36f), float4 (0.0f), curved);
    }
} // namespace

void RingModEffect::modulate (float* data, int numSamples) noexcept
{
    // The carrier is a chain from sample to sample; the ring around it is not, so each group of
    // four carriers goes through the diodes as one vector while the next group's carriers run.
    float x = osc_x, y = osc_y;
    const float step = osc_step;
    auto nextCarrier = [&]
    {
        const auto carrier = y;
        x += step * y;
        y -= step * x;
        return carrier;
    };

    const int numGroups = numSamples / 4;
    for (int group = 0; group < numGroups; ++group)
    {
        alignas (16) float carriers[4];
        for (auto& carrier : carriers)
            carrier = nextCarrier();

        auto* samples = data + 4 * group;
        const auto c = float4::load_aligned (carriers);
        const auto half = float4 (0.5f) * float4::load_unaligned (samples);
        const auto p = c + half;
        const auto q = c - half;
        const auto r = diode4 (p) + diode4 (-p) - diode4 (q) - diode4 (-q);

        // Soft cubic saturation of the ring's output.
        (float4 (1.5f) * r - float4 (0.5f) * r * r * r).store_unaligned (samples);
    }

    for (int n = 4 * numGroups; n < numSamples; ++n)
    {
        const auto carrier = nextCarrier();
        const auto s = data[n];
        const auto p = carrier + 0.5f * s;
        const auto q = carrier - 0.5f * s;
        const auto r = diode (p) + diode (-p) - diode (q) - diode (-q);
        data[n] = 1.5f * r - 0.5f * r * r * r;
    }

    osc_x = x;
    osc_y = y;
}

void RingModEffect::processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    if (block.getNumChannels() == 0 || numSamples <= 0)
        return;

    // Block-rate settings; the carrier rate, cut-off and delay are deliberately not smoothed.
    osc_rate = params.rate->get_modulated_value();
    osc_step = 2.0f * std::sin (ringModEffectPi * osc_rate / osc_sample_rate);

    low_cut_filter.setCutoffFrequency (params.lowcut->get_modulated_value());

    const auto delaySamples = std::clamp (params.delay->get_modulated_value() * 0.001f * sample_rate, 0.0f, (float) maxDelaySamples);
    delay_line.setDelay (delaySamples);

    auto* wetGains = scratch.allocate<float> ((size_t) numSamples, 16);
    wet_smoother.process (numSamples, wetGains);
    if (! wet_smoother.isSmoothing() && wet_smoother.getCurrentValue() == 0.0f)
    {
        reset();
        return;
    }

    auto* processed = scratch.allocate<float> ((size_t) numSamples, 16);
    if (processed == nullptr)
        return; // an arena sized below this effect's stated need: leave the voice dry
    std::copy_n (block.getReadPointer (0), numSamples, processed);

    // Ring, delay and low cut one group of four samples at a time: the carrier's chain and the
    // filter's then overlap in the processor. The groups fall where they would over the whole
    // block, so the ring takes the same vector and single-sample steps.
    constexpr int chunk = 4;
    auto lowCut = low_cut_filter.loadCore (0);
    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto end = std::min (start + chunk, numSamples);
        modulate (processed + start, end - start);
        for (int n = start; n < end; ++n)
        {
            delay_line.pushSample (0, processed[n]);
            processed[n] = lowCut.processSample (delay_line.popSample (0));
        }
    }
    low_cut_filter.storeCore (0, lowCut);

    auto* dryGains = scratch.allocate<float> ((size_t) numSamples, 16);
    dry_smoother.process (numSamples, dryGains);
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        vec::apply_gain (block.getWritePointer (ch), block.getReadPointer (ch), dry_smoother.getRamp(), dry_smoother.getCurrentValue(), numSamples);

    vec::apply_gain (processed, processed, wet_smoother.getRamp(), wet_smoother.getCurrentValue(), numSamples);

    auto* voice = block.getWritePointer (0);
    for (int n = 0; n < numSamples; ++n)
        voice[n] += processed[n];

    state_dirty = true;
}

VoiceEffect::MainParams RingModEffect::getParams() const
{
    return { params.ringmod.get() };
}

VoiceEffect::TweakGroups RingModEffect::getTweakParams() const
{
    return { TweakParams { "Ring Mod", { params.rate.get(), params.delay.get(), params.lowcut.get() } } };
}
} // namespace vamba::dsp

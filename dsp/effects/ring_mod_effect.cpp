#include "dsp/effects/ring_mod_effect.h"

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
namespace
{
    constexpr float pi = 3.1415927f;
    constexpr float halfPi = pi * 0.5f;

    /** The low cut is a Butterworth-damped high-pass: Q = 1/sqrt2. */
    constexpr float lowCutQ = 0.70710677f;

    /** Scales `data` by the smoother's block: per sample while it glides (and its buffer was
        given), otherwise by its settled value. */
    void applyGains (float* data, int numSamples, const chowdsp::SmoothedBufferValue<float>& smoother, const float* gains) noexcept
    {
        if (smoother.isSmoothing() && gains != nullptr)
        {
            for (int n = 0; n < numSamples; ++n)
                data[n] *= gains[n];
            return;
        }

        const auto gain = smoother.getCurrentValue();
        for (int n = 0; n < numSamples; ++n)
            data[n] *= gain;
    }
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
    return std::sin (0.5f * ringmod * halfPi);
}

float RingModEffect::dryGain (float ringmod) noexcept
{
    return std::sin ((1.0f - 0.5f * ringmod) * halfPi);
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
    return 12 * (size_t) std::max (maxBlockSize, 0);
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

void RingModEffect::modulate (float* data, int numSamples) noexcept
{
    for (int n = 0; n < numSamples; ++n)
    {
        const auto carrier = osc_y;
        osc_x += osc_step * osc_y;
        osc_y -= osc_step * osc_x;

        const auto s = data[n];
        const auto p = carrier + 0.5f * s;
        const auto q = carrier - 0.5f * s;
        const auto r = diode (p) + diode (-p) - diode (q) - diode (-q);

        // Soft cubic saturation of the ring's output.
        data[n] = 1.5f * r - 0.5f * r * r * r;
    }
}

void RingModEffect::processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    if (block.getNumChannels() == 0 || numSamples <= 0)
        return;

    // Block-rate settings; the carrier rate, cut-off and delay are deliberately not smoothed.
    osc_rate = params.rate->get_modulated_value();
    osc_step = 2.0f * std::sin (pi * osc_rate / osc_sample_rate);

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

    modulate (processed, numSamples);

    for (int n = 0; n < numSamples; ++n)
    {
        delay_line.pushSample (0, processed[n]);
        processed[n] = delay_line.popSample (0);
    }

    low_cut_filter.processBlock (processed, numSamples);

    auto* dryGains = scratch.allocate<float> ((size_t) numSamples, 16);
    dry_smoother.process (numSamples, dryGains);
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        applyGains (block.getWritePointer (ch), numSamples, dry_smoother, dryGains);

    applyGains (processed, numSamples, wet_smoother, wetGains);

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

#include "dsp/effects/tilt_eq_effect.h"

#include "dsp/effects/scratch_sizes.h"
#include "dsp/kit/maths/fast_db.h"

namespace vamba::dsp
{
TiltEQEffect::TiltEQEffect (TiltEQParams& tiltParams) : params (tiltParams)
{
    // The range is read at every mapping, so turning it glides the gains like turning the tilt.
    low_gain_smoother.setParameterHandle (params.tilt.get());
    low_gain_smoother.mappingFunction = [&p = params] (float tilt) { return fast_db_to_gain (-tilt * p.gain->get_modulated_value()); };

    high_gain_smoother.setParameterHandle (params.tilt.get());
    high_gain_smoother.mappingFunction = [&p = params] (float tilt) { return fast_db_to_gain (tilt * p.gain->get_modulated_value()); };

    low_gain_smoother.reset();
    high_gain_smoother.reset();
}

TiltEQEffect::~TiltEQEffect() = default;

size_t TiltEQEffect::prepareToPlay (double sampleRate, int maxBlockSize)
{
    low_gain_smoother.prepare (sampleRate, maxBlockSize, false);
    high_gain_smoother.prepare (sampleRate, maxBlockSize, false);
    sample_rate = (float) sampleRate;
    shelf.prepare (sample_rate);
    return scratch_bytes_for_buffers (2, maxBlockSize);
}

void TiltEQEffect::reset()
{
    shelf.reset();
}

void TiltEQEffect::updateParametersInactive()
{
    shelf.reset();
    low_gain_smoother.reset();
    high_gain_smoother.reset();
}

void TiltEQEffect::processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    if (numSamples <= 0 || block.getNumChannels() <= 0)
        return;

    auto* lowGains = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
    low_gain_smoother.process (numSamples, lowGains);
    auto* highGains = scratch.allocate<float> ((size_t) numSamples, scratchAlignment);
    high_gain_smoother.process (numSamples, highGains);

    // The pivot is not smoothed: it is a calibration setting, read once per block.
    const auto pivotHz = params.tone->get_modulated_value();
    auto* data = block.getWritePointer (0);

    const auto isMoving = low_gain_smoother.isSmoothing() || high_gain_smoother.isSmoothing();
    if (isMoving && lowGains != nullptr && highGains != nullptr)
    {
        for (int n = 0; n < numSamples; ++n)
        {
            shelf.setParameters (lowGains[n], highGains[n], pivotHz);
            data[n] = shelf.processSample (data[n]);
        }
    }
    else
    {
        const auto low = low_gain_smoother.getCurrentValue(), high = high_gain_smoother.getCurrentValue();
        shelf.setParameters (low, high, pivotHz);

        // Untilted from rest the shelf is the plain gain y = L x with a state that stays 0:
        // scale the block (or leave it, at L = 1) instead of running the recursion.
        if (low == high && shelf.loadCore (0).s[0] == 0.0f)
        {
            if (low != 1.0f)
                for (int n = 0; n < numSamples; ++n)
                    data[n] *= low;
            return;
        }
        shelf.processBlock (data, numSamples);
    }
}

VoiceEffect::MainParams TiltEQEffect::getParams() const
{
    return { params.tilt.get() };
}

VoiceEffect::TweakGroups TiltEQEffect::getTweakParams() const
{
    TweakGroups groups;
    groups.push_back ({ "Tilt", { params.gain.get(), params.tone.get() } });
    return groups;
}
} // namespace vamba::dsp

#include "dsp/effects/cymbal_eq_effect.h"

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
namespace
{
    /** The knob's full travel scales the calibrated band gains by 2.5. */
    constexpr float amountScale = 2.5f;
    /** Below this scaled amount the bands switch out: a thousandth of a band setting is inaudible. */
    constexpr float onThreshold = 0.001f;
    constexpr float silentDb = -100.0f;

    constexpr size_t roundUpTo16 (int n) noexcept
    {
        return ((size_t) std::max (n, 0) + 15) & ~(size_t) 15;
    }
} // namespace

CymbalEQEffect::CymbalEQEffect (CymbalEQParams& eqParams) : params (eqParams)
{
    for (auto& bypass : band_bypass)
        bypass.reset (false);
}

CymbalEQEffect::~CymbalEQEffect() = default;

float CymbalEQEffect::bandGainFromDb (float dB) noexcept
{
    if (dB <= silentDb)
        return 0.0f;
    return std::pow (10.0f, dB * 0.05f);
}

size_t CymbalEQEffect::prepareToPlay (double sampleRate, int maxBlockSize)
{
    for (int band = 0; band < numBands; ++band)
    {
        eq.setCutoffFrequency (band, bandSettings[(size_t) band].centreHz);
        eq.setQValue (band, bandSettings[(size_t) band].q);
        eq.getBand (band).prepare (sampleRate);
        band_bypass[(size_t) band].reset (band_on[(size_t) band]);
    }

    return 20 * roundUpTo16 (maxBlockSize);
}

void CymbalEQEffect::reset()
{
    eq.reset();
}

void CymbalEQEffect::updateParametersInactive()
{
    // An idle cymbal's bands are cleared and at their targets, ready for the next hit.
    eq.reset();
}

void CymbalEQEffect::processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    if (block.getNumChannels() == 0 || block.getNumSamples() <= 0)
        return;

    const auto a = params.amount->get_modulated_value() * amountScale;
    const std::array<float, numBands> settingsDb { params.body->get_modulated_value(),
                                                   params.hard->get_modulated_value(),
                                                   params.bright->get_modulated_value() };
    for (int band = 0; band < numBands; ++band)
        eq.setGain (band, bandGainFromDb (a * settingsDb[(size_t) band]));

    const auto isOn = a > onThreshold;
    band_on.fill (isOn);

    // Every band on and staying on: no cross-fade anywhere, so the bands run together.
    if (isOn && std::all_of (band_bypass.begin(), band_bypass.end(), [] (const auto& bypass) { return bypass.isOn(); }))
    {
        eq.processBlock (block);
        return;
    }

    for (int band = 0; band < numBands; ++band)
    {
        const auto frame = scratch.create_frame();
        auto& bypass = band_bypass[(size_t) band];
        if (bypass.processBlockIn (block, isOn, scratch))
        {
            eq.getBand (band).processBlock (block);
            bypass.processBlockOut (block, isOn);
        }
        else
        {
            eq.getBand (band).reset();
        }
    }
}

VoiceEffect::MainParams CymbalEQEffect::getParams() const
{
    return { params.amount.get() };
}

VoiceEffect::TweakGroups CymbalEQEffect::getTweakParams() const
{
    return { TweakParams { "Shape", { params.body.get(), params.hard.get(), params.bright.get() } } };
}
} // namespace vamba::dsp

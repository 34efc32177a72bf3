#include "dsp/voices/kick_a.h"

#include <cmath>
#include <numbers>

#include "dsp/effects/kick_effects_chain.h"
#include "dsp/kit/maths/algebraic_soft_clip.h"
#include "dsp/voices/semitone_snap.h"

namespace vamba::dsp
{
namespace
{
    /** Damping at length 1: the longest ring the knob reaches. */
    constexpr float minimumDamping = 1.0e-4f;
    /** How far the length knob bends the damping exponent down from 1. */
    constexpr float lengthScale = 0.65f;
    /** The output saturation drives hard, so the model's output sits inside -1..1 before its effects. */
    constexpr float outputDrive = 40.0f;

    /** S(v) = v / sqrt (1 + v^2) at drive d, scaled back: small signals pass at unity. */
    inline float saturate (float v, float drive) noexcept
    {
        const auto u = drive * v;
        return u / std::sqrt (1.0f + u * u) / drive;
    }
} // namespace

KickVoiceA::KickVoiceA (KickAParams& kickParams, ConstructionArena* arena)
    : DrumVoice (kickParams.mixer,
                 placeEffectsChain<KickEffectsChain> (arena, kickParams.effects)),
      params (kickParams)
{
}

DrumVoice::TweakGroups KickVoiceA::getVoiceTweakParameters() const
{
    return {
        TweakParams { "resonator drive", { params.drive[0].get(), params.drive[1].get(), params.drive[2].get() } },
        TweakParams { "resonator", { params.portamento.get(), params.damp_range.get() } },
    };
}

DrumVoice* KickVoiceA::getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
{
    return placeWaveformCopy<KickVoiceA> (voiceArena, params, constructionArena);
}

float KickVoiceA::damping (float dampRange, float dampExponent) noexcept
{
    return minimumDamping * std::pow (dampRange / minimumDamping, dampExponent);
}

KickVoiceA::Coefficients KickVoiceA::design (float frequency, float q, float g, float sampleRate) noexcept
{
    // w0 stays far below Nyquist (200 Hz at most) and needs no prewarping: the peak sits at f.
    const auto w0 = 2.0f * std::numbers::pi_v<float> * frequency / sampleRate;
    const auto alpha = std::sin (w0) / (2.0f * q);
    const auto cosW0 = std::cos (w0);
    const auto d = (g + 1.0f) + alpha * g;

    Coefficients c;
    c.b0 = (1.0f + alpha) / d;
    c.b1 = -2.0f * cosW0 / d;
    c.b2 = (1.0f - alpha) / d;
    c.a1 = -2.0f * (g + 1.0f) * cosW0 / d;
    c.a2 = ((g + 1.0f) - alpha * g) / d;
    return c;
}

void KickVoiceA::updateCoefficients() noexcept
{
    coefficients = design (controls.frequency, controls.q, damping (controls.dampRange, controls.dampExponent), fs);
}

size_t KickVoiceA::prepare (double sampleRate, int /*maxBlockSize*/)
{
    pulseShaper.prepare (static_cast<float> (sampleRate));
    pulseShaper.settle();
    fs = static_cast<float> (sampleRate);
    z1 = z2 = 0.0f;
    updateCoefficients();
    // The tone filter starts on the knob's setting: otherwise the first hit after preparing
    // (and every hit of a fresh preview copy) would sweep up from a placeholder cutoff.
    toneFilter.setCutoff (params.tone->get_modulated_value());
    toneFilter.prepare (fs);
    return 0;
}

void KickVoiceA::resetVoice()
{
    // The shaper's circuit keeps its charge; only its input filter clears.
    pulseShaper.reset();
    z1 = z2 = 0.0f;
    updateCoefficients();
    toneFilter.reset();
}

void KickVoiceA::updateParametersInactive (int numSamples, ScratchArena /*scratch*/)
{
    toneFilter.skip (numSamples);
}

void KickVoiceA::processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena /*scratch*/)
{
    pulseShaper.setInputCutoff (params.cutoff->get_modulated_value());
    const auto frequency = params.frequency->get_modulated_value();
    controls.frequency = pitchSnap ? snap_to_semitone (frequency) : frequency;
    controls.q = params.q_val->get_modulated_value();
    controls.dampExponent = 1.0f - lengthScale * params.length->get_modulated_value();
    toneFilter.setCutoff (params.tone->get_modulated_value());

    pulseShaper.beginBlock();

    controls.portamentoMs = params.portamento->get_modulated_value();
    controls.drive1 = params.drive[0]->get_modulated_value();
    controls.drive2 = params.drive[1]->get_modulated_value();
    controls.drive3 = params.drive[2]->get_modulated_value();
    controls.dampRange = params.damp_range->get_modulated_value();
    updateCoefficients();

    processResonator (block.getWritePointer (0), block.getNumSamples());

    toneFilter.processBlock (block);

    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        algebraic_soft_clip (block.getWritePointer (ch), block.getNumSamples(), outputDrive);
}

void KickVoiceA::processResonator (float* data, int numSamples) noexcept
{
    const auto [a1, a2, b0, b1, b2] = coefficients;
    const auto d1 = controls.drive1, d2 = controls.drive2, d3 = controls.drive3;
    auto s1 = z1, s2 = z2; // in registers over the block

    // Transposed direct form II with a saturating stage on both states and on the output that
    // feeds back; the clean output y goes on, so the peak's shape stays while the ring is tamed.
    // The pulse shaper runs in the same loop: two recursions whose chains the processor overlaps.
    for (int n = 0; n < numSamples; ++n)
    {
        const auto x = pulseShaper.processSample (data[n]);
        const auto y = b0 * x + s1;
        const auto ys = saturate (y, d3);
        s1 = saturate (b1 * x + s2 - a1 * ys, d1);
        s2 = saturate (b2 * x - a2 * ys, d2);
        data[n] = y;
    }
    z1 = s1;
    z2 = s2;
}
} // namespace vamba::dsp

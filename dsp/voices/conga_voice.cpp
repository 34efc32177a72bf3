/*
 * Implements both conga voices from one template. Each block it sets the pulse circuit and the
 * resonator from the parameters, builds the fade gains and the slap noise in the scratch arena,
 * then runs one per-sample loop: the trigger drives the diode pulse network, the click is faded
 * and roughened, and it rings the resonator under negative feedback and a soft saturation. prepare
 * sets the rate on every part and returns the scratch bytes a block needs. The last output sample
 * y carries the feedback across blocks, and resetVoice clears it and repairs any non-finite wave
 * state.
 */
#include "dsp/voices/conga_voice.h"

#include "dsp/kit/buffers/round_up_to_four.h"
#include "dsp/kit/maths/fast_log_sin.h"
#include "platform/vector_ops.h"

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
namespace
{
    constexpr size_t congaVoiceScratchAlignment = 16;
    constexpr double slapRampSeconds = 0.025;
    /** The slap knob's full scale in noise standard deviations. */
    constexpr float slapScale = 20.0f;
    // Gain from the trigger signal to the pulse circuit's source voltage.
    constexpr float pulseDrive = 100.0f;
    constexpr float congaVoiceHalfPi = 1.5707964f, twoPi = 6.2831855f, pi = 3.1415927f;

    // Returns false for NaN and for both infinities, the two states that would poison the
    // recursions.
    bool finite (float x) noexcept { return std::isfinite (x); }
} // namespace

template <CongaMode mode>
CongaVoice<mode>::CongaVoice (Params& voiceParams, ConstructionArena* arena)
    : DrumVoice (voiceParams.mixer,
                 placeEffectsChain<TonalEffectsChain> (arena, voiceParams.effects)),
      params (voiceParams)
{
}

template <CongaMode mode>
CongaVoice<mode>::~CongaVoice() = default;

template <CongaMode mode>
std::string_view CongaVoice<mode>::getName() const
{
    return Params::name;
}

template <CongaMode mode>
DrumVoice::VoiceParameters CongaVoice<mode>::getVoiceParameters() const
{
    return { params.tone.get(), params.pitch.get(), params.decay.get(), params.bite.get(), params.pulse_cutoff.get() };
}

template <CongaMode mode>
DrumVoice::TweakGroups CongaVoice<mode>::getVoiceTweakParameters() const
{
    TweakGroups groups;
    groups.push_back ({ "pitch", { params.pitch_low.get(), params.pitch_high.get() } });
    groups.push_back ({ "resonator", { params.res_rfb.get() } });
    groups.push_back ({ "pulse", { params.pulse_rp.get(), params.attack.get() } });
    return groups;
}

template <CongaMode mode>
DrumVoice* CongaVoice<mode>::getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
{
    return placeWaveformCopy<CongaVoice> (voiceArena, params, constructionArena);
}

template <CongaMode mode>
float CongaVoice<mode>::modulatedSlap() const noexcept
{
    // Slap level in noise standard deviations: a bite of 0.5 gives 10.
    return params.bite->get_modulated_value() * slapScale;
}

template <CongaMode mode>
void CongaVoice<mode>::setFadeLength() noexcept
{
    // Attack in ms to samples, truncated: 2 ms at 48 kHz gives 96 samples.
    fader.setFadeLength ((int) (params.attack->get_modulated_value() * 0.001f * fs));
}

template <CongaMode mode>
size_t CongaVoice<mode>::prepare (double sampleRate, int maxBlockSize)
{
    fs = (float) sampleRate;
    pulseCapacitor.prepare (fs);
    resonator.prepare (fs);

    // Used only once the rate is known; the reset makes the first block start at the knob's value
    // with no glide.
    slapLevel.prepare (sampleRate, maxBlockSize, false);
    slapLevel.setRampLength (slapRampSeconds);
    slapLevel.reset (modulatedSlap());

    fader.prepare (fs);
    y = 0.0f;

    // The fade's gains, the noise and the slap level, each a block.
    return 12 * round_up_to_four (maxBlockSize);
}

template <CongaMode mode>
void CongaVoice<mode>::resetVoice()
{
    slapLevel.reset (modulatedSlap());
    resonator.reset();
    fader.setFinished();
    y = 0.0f;
    // The pulse circuit's charge carries over a reset, but a wave that broke (and broke the
    // output the guard reacted to) would otherwise keep the voice broken for good.
    zeroNonFiniteWaves();
}

template <CongaMode mode>
void CongaVoice<mode>::zeroNonFiniteWaves() noexcept
{
    // Both the capacitor's incident and reflected waves are checked, since either one feeds the
    // next sample.
    if (! finite (pulseCapacitor.wdf.a) || ! finite (pulseCapacitor.wdf.b))
    {
        pulseCapacitor.reset();
        pulseCapacitor.wdf.a = pulseCapacitor.wdf.b = 0.0f;
    }

    // The resonator's adaptor keeps its last upward wave; one scattering of silence through the
    // cleared capacitors sets every kept wave back to 0.
    if (! finite (resonator.rtype.wdf.a) || ! finite (resonator.rtype.wdf.b)
        || ! finite (resonator.source.wdf.a) || ! finite (resonator.source.wdf.b))
    {
        resonator.reset();
        resonator.rtype.reflected();
        resonator.rtype.incident (0.0f);
        resonator.rtype.reflected();
        resonator.source.wdf.a = resonator.source.wdf.b = 0.0f;
    }
}

template <CongaMode mode>
float CongaVoice<mode>::decayFeedback (float decay, float rate) const noexcept
{
    // Near-zero decay means no feedback at all, rather than a vanishing time T in the divisor
    // below.
    if (decay < 1.0e-4f)
        return 0.0f;
    const auto T = params.decay_range.convertFrom0to1 (decay);
    // The square root of the rate ratio, not the ratio: the decay shortens a little at high rates.
    return std::pow (0.001f, std::sqrt (rate / 44100.0f) / (44100.0f * T));
}

template <CongaMode mode>
typename CongaVoice<mode>::ResonatorValues CongaVoice<mode>::resonatorValues() const noexcept
{
    // The pitch knob is inverted and cubed, so Rg = low + high (1 - p)^3; p = 0.5 adds an eighth
    // of pitch_high.
    const auto pitch = 1.0f - params.pitch->get_modulated_value();
    return {
        params.res_rfb->get_modulated_value(),
        params.pitch_low->get_modulated_value() + params.pitch_high->get_modulated_value() * pitch * pitch * pitch,
        params.tone_range.convertFrom0to1 (1.0f - params.tone->get_modulated_value()),
    };
}

template <CongaMode mode>
void CongaVoice<mode>::setPulseCircuit() noexcept
{
    // Cutoff knob to capacitance through its range; the resistor takes the raw value, not the
    // modulated one.
    pulseCapacitance = params.pulse_cutoff_range.convertFrom0to1 (params.pulse_cutoff->get_modulated_value());
    pulseResistance = params.pulse_rp->getCurrentValue();
    pulseCapacitor.setCapacitanceValue (pulseCapacitance);
    pulseResistor.setResistanceValue (pulseResistance);
}

template <CongaMode mode>
float* CongaVoice<mode>::slapFactors (int numSamples, ScratchArena& scratch) noexcept
{
    auto* g = scratch.allocate<float> (round_up_to_four (numSamples), congaVoiceScratchAlignment);
    auto* level = scratch.allocate<float> (round_up_to_four (numSamples), congaVoiceScratchAlignment);
    if (g == nullptr || level == nullptr)
        return nullptr;

    // Gaussian pairs by Box-Muller, from the voice's own generator and the polynomial log and sine.
    for (int n = 0; n < numSamples; n += 2)
    {
        noiseState = noiseState * 196314165u + 907633515u;
        // The top 24 bits times 2^-24 give a uniform value in [0, 1).
        const auto u1 = (float) (noiseState >> 8) * 5.9604645e-8f;
        noiseState = noiseState * 196314165u + 907633515u;
        const auto u2 = (float) (noiseState >> 8) * 5.9604645e-8f;

        // 1 - u1 lies in (0, 1], so its log is at most 0; the min removes any positive polynomial
        // error before the square root. The largest r is sqrt (2 ln 2^24) ≈ 5.77.
        const auto r = std::sqrt (-2.0f * std::min (fast_ln (1.0f - u1), 0.0f));
        const auto theta = twoPi * u2 - pi;
        // sin (pi/2 - |theta|) equals cos theta, so both values of the pair come from the one sine
        // polynomial. With an odd count the last write at n + 1 falls in the rounded-up padding.
        g[n] = r * fast_sin (congaVoiceHalfPi - std::abs (theta));
        g[n + 1] = r * fast_sin (theta);
    }

    // The smoothed level ramps toward the current knob value over 25 ms; the noise is then scaled
    // by that ramp.
    slapLevel.process (modulatedSlap(), numSamples, level);
    vec::apply_gain (g, g, slapLevel.getRamp(), slapLevel.getCurrentValue(), numSamples);
    return g;
}

template <CongaMode mode>
void CongaVoice<mode>::setResonator() noexcept
{
    const auto values = resonatorValues();
    resonator.setComponentParameters (values.rfb, values.rg, values.capacitance);
}

template <CongaMode mode>
void CongaVoice<mode>::processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    auto* x = block.getWritePointer (0);

    setPulseCircuit();

    // Everything allocated after this mark, the fade gains and the slap noise, is given back at
    // the end of the block.
    const auto mark = scratch.get_bytes_used();
    setFadeLength();
    const auto gains = fader.processBlock (trigger->firstPulseOffset, numSamples, scratch);
    // A gain set without channels means no fade this block; the pulses pass unfaded.
    const auto* fade = gains.getNumChannels() > 0 ? gains.getReadPointer (0) : nullptr;
    const auto* slap = slapFactors (numSamples, scratch);

    setResonator();
    // Feedback is fixed for the block, like the resonator's values.
    const auto k = decayFeedback (params.decay->get_modulated_value(), fs);

    // The pulse circuit and the resonator in one loop: two recursions whose chains the processor
    // overlaps. The fade's gains and the slap's noise do not recur and are ready beforehand.
    auto out = y;
    for (int n = 0; n < numSamples; ++n)
    {
        pulseSource.setVoltage (pulseDrive * x[n]);
        // The diode is the root: it takes the junction's upward wave, then its reflection is sent
        // back down.
        pulseDiode.incident (junction.reflected());
        junction.incident (pulseDiode.reflected());
        auto pulse = chowdsp::wdft::voltage (pulseResistor) + pulseOffset;
        if (fade != nullptr)
            pulse *= fade[n];
        if (slap != nullptr)
            pulse *= 1.0f + slap[n];

        // Half the click goes in, minus k times the previous output; out = v / sqrt (1 + v^2)
        // keeps the output inside (-1, 1), for example v = 1 gives 0.707.
        const auto v = resonator.processSample (0.5f * pulse - k * out);
        out = v / std::sqrt (1.0f + v * v);
        x[n] = out;
    }
    // The last output is kept so the feedback continues across the block boundary.
    y = out;
    scratch.rewind (mark);
}

template <CongaMode mode>
void CongaVoice<mode>::updateParametersInactive (int numSamples, ScratchArena scratch)
{
    // While silent the slap level jumps to the knob instead of gliding, and the fade runs out its
    // length.
    slapLevel.reset (modulatedSlap());
    setFadeLength();
    fader.runOut (numSamples);
    juce::ignoreUnused (scratch);
}

// Both modes are built here, to match the extern declarations that other files see.
template class CongaVoice<CongaMode::Low>;
template class CongaVoice<CongaMode::High>;
} // namespace vamba::dsp

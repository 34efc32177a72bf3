/*
 * Implements the crash voice. Trigger pulses become an envelope follower's fourth power.
 * Half-scaled Gaussian noise rings a saturating comb tuned by "pitch", then passes a high-pass and
 * a low-pass whose cutoff follows the envelope in sub-blocks. The envelope multiplies the noise,
 * and a soft clip and an output high-pass finish the block. The comb's write index, the envelope
 * and the filters carry across blocks; prepare clears only the comb's line and sets the filters
 * for the rate.
 */
#include "dsp/voices/crash.h"

#include <algorithm>
#include <cmath>

#include "dsp/effects/cymbal_effects_chain.h"
#include "dsp/kit/buffers/round_up_to_four.h"
#include "dsp/kit/delay/lagrange3.h"
#include "dsp/kit/maths/algebraic_soft_clip.h"
#include "dsp/kit/smoothing/one_pole_coefficient.h"
#include "platform/vector_ops.h"

namespace vamba::dsp
{
namespace
{} // namespace

// ---- comb ----------------------------------------------------------------------------------------

float CrashComb::delayFor (float combFrequency, float sampleRate) noexcept
{
    // A period of fs / f: 48000 / 400 gives 120 samples. A frequency of 0 gives infinity and is
    // held to the maximum; the floor of 1 keeps the delay ahead of the writer.
    return std::min (std::max (sampleRate / combFrequency, 1.0f), maxDelaySamples);
}

void CrashComb::reset() noexcept
{
    clearLine();
    writeIndex = 0;
}

void CrashComb::process (float* data, const float* feedback, int numSamples, float delaySamples) noexcept
{
    constexpr auto circle = static_cast<float> (circleLength);
    // The reader sits delaySamples ahead of the writer; since the writer moves downward, that
    // position holds older samples.
    auto readPosition = std::fmod (delaySamples + static_cast<float> (writeIndex), circle);
    for (int k = 0; k < numSamples; ++k)
    {
        const auto i = static_cast<int> (readPosition);
        // Each value is stored twice, circleLength apart, so the interpolator's four points from i
        // onward never have to wrap.
        const auto y = chowdsp::lagrange3 (line.data() + i, readPosition - static_cast<float> (i));

        auto s = data[k] + y * feedback[k];
        // Saturation keeps every stored value inside (-1, 1), so the loop stays bounded even when
        // the feedback is 1 or more.
        s = s / std::sqrt (1.0f + s * s);
        line[(size_t) writeIndex] = s;
        line[(size_t) (writeIndex + circleLength)] = s;

        // One step back around the circle for both the reader and the writer.
        readPosition += circle - 1.0f;
        if (readPosition >= circle)
            readPosition -= circle;
        writeIndex = writeIndex == 0 ? circleLength - 1 : writeIndex - 1;

        // The block receives the comb's delayed output, not the input plus echo.
        data[k] = y;
    }
}

// ---- envelope low-pass ---------------------------------------------------------------------------

void CrashSweepLowpass::process (float* data, const float* envelope, int numSamples, const juce::NormalisableRange<float>& range) noexcept
{
    for (int start = 0; start < numSamples; start += subBlockLength)
    {
        // One cutoff per sub-block, from its first envelope value. The caller passes the envelope
        // already raised to the fourth, so the position is the follower's 16th power: 0.9 gives
        // about 0.185.
        const auto v = envelope[start];
        const auto v2 = v * v;
        filter.setCutoffFrequency (range.convertFrom0to1 (std::min (v2 * v2, 1.0f)));
        filter.processBlock (data + start, std::min (subBlockLength, numSamples - start));
    }
}

// ---- voice ---------------------------------------------------------------------------------------

CrashVoice::CrashVoice (CrashParams& crashParams, ConstructionArena* constructionArena)
    : DrumVoice (crashParams.mixer,
                 placeEffectsChain<CymbalEffectsChain> (constructionArena, crashParams.effects)),
      params (crashParams)
{
    // The smoothed feedback follows "resonance" through feedbackFor; the reset starts it at its
    // current target.
    feedback.setParameterHandle (params.resonance.get());
    feedback.mappingFunction = [] (float v) { return feedbackFor (v); };
    feedback.reset();
    outputHighpass.setCutoffAndQ (outputHighpassHz, 0.70710677f);
}

DrumVoice::VoiceParameters CrashVoice::getVoiceParameters() const
{
    return getVoiceParams (params);
}

DrumVoice::TweakGroups CrashVoice::getVoiceTweakParameters() const
{
    TweakGroups groups;
    groups.push_back ({ "pulse", { params.pulse_width.get(), params.pulse_attack.get() } });
    groups.push_back ({ "noise", { params.noise_scale.get(), params.resonance.get() } });
    return groups;
}

DrumVoice* CrashVoice::getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
{
    return placeWaveformCopy<CrashVoice> (voiceArena, params, constructionArena);
}

size_t CrashVoice::prepare (double sampleRate, int maxBlockSize)
{
    fs = static_cast<float> (sampleRate);
    // The comb is cleared; its write index and the envelope carry on.
    comb.clearLine();

    noiseHighpass.prepare (sampleRate);
    outputHighpass.prepare (sampleRate);
    outputHighpass.setCutoffAndQ (outputHighpassHz, 0.70710677f);
    sweep.filter.prepare (sampleRate);
    // Start cutoff held below Nyquist for low rates; the first block replaces it from the
    // envelope.
    sweep.filter.setCutoffFrequency (std::min (0.49f * fs, 20000.0f));
    feedback.prepare (sampleRate, maxBlockSize);

    // One block of noise.
    return sizeof (float) * round_up_to_four (maxBlockSize);
}

void CrashVoice::resetVoice()
{
    noiseHighpass.reset();
    outputHighpass.reset();
    sweep.filter.reset();
    comb.reset();
    envelope = 0.0f;
    feedback.reset();
}

void CrashVoice::updateParametersInactive (int numSamples, ScratchArena scratch)
{
    juce::ignoreUnused (numSamples, scratch);
    // Keeps the trigger's pulse length current while silent, so the next hit uses it.
    setPulseWidth();
    // A silent crash takes a new resonance at once rather than gliding into the next hit.
    feedback.reset();
}

void CrashVoice::setPulseWidth() noexcept
{
    // The trigger turns it into a length when its next block starts.
    trigger->pulseLengthMs = static_cast<double> (params.pulse_width->get_modulated_value());
}

void CrashVoice::followPulses (float* data, int numSamples) noexcept
{
    const auto attack = one_pole_coefficient (params.pulse_attack->get_modulated_value(), fs);
    const auto release = one_pole_coefficient (params.decay->get_modulated_value(), fs);
    for (int n = 0; n < numSamples; ++n)
    {
        const auto x = std::abs (data[n]);
        // Attack on rising input, decay on falling; a coefficient nearer 1 moves the envelope more
        // slowly.
        const auto c = x > envelope ? attack : release;
        envelope += (1.0f - c) * (x - envelope);
        const auto e2 = envelope * envelope;
        // The block is overwritten with the envelope's fourth power: 0.5 becomes 0.0625.
        data[n] = e2 * e2;
    }
}

void CrashVoice::processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    if (block.getNumChannels() == 0 || numSamples == 0)
        return;
    auto* data = block.getWritePointer (0);

    setPulseWidth();
    followPulses (data, numSamples);

    const auto padded = round_up_to_four (numSamples);
    auto* excitation = scratch.allocate<float> (padded, 16);
    if (excitation == nullptr)
    {
        // An arena smaller than the prepared need: silence rather than an overrun.
        vec::clear (data, numSamples);
        return;
    }
    // The padding is zeroed as well, so the whole buffer holds defined values.
    vec::clear (excitation, (int) padded);
    // An odd length draws a whole last pair; its second value lands in the padding.
    noise.fillGaussian (excitation, numSamples);

    const auto negativeScale = params.noise_scale->get_modulated_value();
    // Only negative noise is scaled, which makes the excitation lopsided; a scale of 1 leaves it
    // symmetric.
    for (int n = 0; n < numSamples; ++n)
        if (excitation[n] < 0.0f)
            excitation[n] *= negativeScale;

    // Feedback is smoothed per sample, so a resonance change glides through the comb.
    feedback.process (numSamples);
    const auto combFrequency = params.comb_freq_range.convertFrom0to1 (params.pitch->get_modulated_value());
    comb.process (excitation, feedback.getSmoothedBuffer(), numSamples, CrashComb::delayFor (combFrequency, fs));

    // The kit's filter holds every cutoff to 0.49 fs, so "crash_low_cut" stays stable at low rates.
    noiseHighpass.setCutoffAndQ (params.low_cut->get_modulated_value(), params.noise_q->get_modulated_value());
    noiseHighpass.processBlock (excitation, numSamples);

    sweep.filter.setQValue (params.warp_q_range.convertFrom0to1 (params.warp->get_modulated_value()));
    sweep.process (excitation, data, numSamples, params.sweep_cutoff_range);

    // The envelope, now in data, gates the filtered noise.
    vec::multiply (data, excitation, data, numSamples);
    algebraic_soft_clip (data, numSamples, clipPreGain, clipPostGain);
    outputHighpass.processBlock (data, numSamples);
}
} // namespace vamba::dsp

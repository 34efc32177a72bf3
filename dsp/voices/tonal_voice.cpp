/*
 * The tonal voice's block processing: the trigger pulse is low-passed, shaped by the diode circuit
 * and offset, then drives a bank of complex one-pole resonators, and the bank's output goes
 * through a tone low-pass and a soft clipper. Each block, updateModes rebuilds poles, weights and
 * the active count from the modulated parameters, so it must run before runModes. The resonator
 * states carry over from block to block until clearState zeroes them. prepare gives every filter
 * the rate and returns the scratch size that runModes allocates from.
 */
#include "dsp/voices/tonal_voice.h"

#include "dsp/kit/filters/prewarp.h"
#include "dsp/voices/semitone_snap.h"

#include <algorithm>
#include <cmath>

namespace vamba::dsp
{
namespace
{
    constexpr float tonalVoiceTwoPi = 6.2831855f;
    /** Modes above this share of the rate would alias: they are parked at 0 Hz. */
    constexpr float maxModeRatio = 0.495f;
    // Lower limit for the decay time of every mode after the first.
    constexpr float minDecaySeconds = 1.0e-6f;
    constexpr float bankGain = 0.1f;
    constexpr float tonalVoiceClipDrive = 0.9f;
    // Modes run four at a time, and the scratch buffer holds four partial sums per sample.
    constexpr size_t lanes = 4;

    // Rounds up to a multiple of eight, e.g. 13 gives 20 & ~7 = 16.
    int roundUpToEight (int n) noexcept { return (n + 7) & ~7; }

    float zeroIfNaN (float x) noexcept { return std::isnan (x) ? 0.0f : x; }
} // namespace

void TonalVoice::Lowpass::setCutoff (float cutoffHz) noexcept
{
    // K / wc of the bilinear design is 1 / tan (pi fc / fs).
    const auto t = prewarp_tan (cutoffHz, sampleRate);
    // With t = 1 (fc a quarter of the rate), b0 = b1 = 0.5 and a1 = 0, so each output is the mean
    // of two neighbouring inputs.
    b0 = b1 = t / (1.0f + t);
    a1 = (t - 1.0f) / (1.0f + t);
}

void TonalVoice::Lowpass::process (float* x, int numSamples) noexcept
{
    for (int n = 0; n < numSamples; ++n)
    {
        const auto in = x[n];
        // Transposed form: z carries b1 x - a1 y from the previous sample.
        const auto out = b0 * in + z;
        z = b1 * in - a1 * out;
        x[n] = out;
    }
}

TonalVoice::TonalVoice (TonalParams& voiceParams, ConstructionArena* arena)
    : DrumVoice (voiceParams.mixer,
                 placeEffectsChain<TonalEffectsChain> (arena, voiceParams.effects)),
      params (voiceParams)
{
}

TonalVoice::~TonalVoice() = default;

std::string_view TonalVoice::getName() const
{
    return "tonal";
}

void TonalVoice::clearState()
{
    pulseLowpass.z = pulseLowpass.unused = 0.0f;
    toneLowpass.z = toneLowpass.unused = 0.0f;
    stateRe.fill (0.0f);
    stateIm.fill (0.0f);
}

DrumVoice::VoiceParameters TonalVoice::getVoiceParameters() const
{
    return { params.frequency.get(), params.decay.get(), params.harmonics.get(), params.pulse_cutoff.get(), params.tonality.get() };
}

DrumVoice::TweakGroups TonalVoice::getVoiceTweakParameters() const
{
    TweakGroups groups;
    groups.push_back ({ "modes", { params.decay_scale.get(), params.amp_scale.get(), params.phase_accum.get() } });
    groups.push_back ({ "tone", { params.tone_cutoff.get() } });
    return groups;
}

DrumVoice* TonalVoice::getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
{
    return placeWaveformCopy<TonalVoice> (voiceArena, params, constructionArena);
}

size_t TonalVoice::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = (float) newSampleRate;
    pulseLowpass.sampleRate = sampleRate;
    toneLowpass.sampleRate = sampleRate;
    pulseShaper.prepare (sampleRate);
    // Four partial sums per sample for the bank, and room to align them.
    return (size_t) roundUpToEight (maxBlockSize) * lanes * sizeof (float) + 64;
}

void TonalVoice::resetVoice()
{
    clearState();
}

TonalVoice::ModeArray TonalVoice::modeFrequencies() const noexcept
{
    auto f = params.frequency->get_modulated_value();
    if (pitchSnap)
        f = snap_to_semitone (f);
    // With tonality 0 the exponent is 1, giving a plain harmonic series of f / 2: f = 200 puts
    // modes at 100, 200, 300 Hz and so on.
    const auto exponent = 1.0f + params.tonality->get_modulated_value();
    const auto f0 = 0.5f * f;

    ModeArray frequencies {};
    for (int k = 0; k < maxModes; ++k)
    {
        const auto fk = f0 * std::pow ((float) (k + 1), exponent);
        // At 48 kHz any mode above 23760 Hz is parked at 0 Hz.
        frequencies[(size_t) k] = fk > maxModeRatio * sampleRate ? 0.0f : fk;
    }
    return frequencies;
}

TonalVoice::ModeArray TonalVoice::modeDecayFactors() const noexcept
{
    // Each mode's decay time is this ratio times the previous mode's.
    const auto ratio = std::sqrt (params.decay_scale->get_modulated_value());
    ModeArray factors {};
    auto T = params.decay->get_modulated_value() * 0.001f;
    for (int k = 0; k < maxModes; ++k)
    {
        if (k > 0)
            T = std::max (ratio * T, minDecaySeconds);
        // factor^(fs T) = 0.001, so the mode falls 60 dB in T seconds; e.g. T = 0.5 s at 48 kHz
        // gives 0.001^(1 / 24000).
        factors[(size_t) k] = std::pow (0.001f, 1.0f / (sampleRate * T));
    }
    return factors;
}

int TonalVoice::activeModeCount() const noexcept
{
    // Truncated, so a harmonics value of 3.9 sounds 3 modes.
    return std::clamp ((int) params.harmonics->get_modulated_value(), 1, maxModes);
}

void TonalVoice::updateModes() noexcept
{
    const auto frequencies = modeFrequencies();
    decayFactor = modeDecayFactors();

    const auto amplitudeRatio = std::sqrt (params.amp_scale->get_modulated_value());
    const auto phaseStep = params.phase_accum->get_modulated_value();
    activeModes = (size_t) activeModeCount();

    for (size_t k = 0; k < (size_t) maxModes; ++k)
    {
        const auto w = tonalVoiceTwoPi * frequencies[k] / sampleRate;
        rotationCos[k] = std::cos (w);
        rotationSin[k] = std::sin (w);
        // The pole is the decay factor times e^(jw): one multiplication per sample rotates the
        // state by w and shrinks it by the decay factor.
        poleRe[k] = decayFactor[k] * rotationCos[k];
        poleIm[k] = decayFactor[k] * rotationSin[k];

        const auto magnitude = std::pow (amplitudeRatio, (float) k); // exactly 1 for the first mode
        const auto phase = (float) k * phaseStep;
        // A NaN weight becomes zero, so it cannot spread into the mode state.
        allWeightRe[k] = zeroIfNaN (magnitude * std::cos (phase));
        allWeightIm[k] = zeroIfNaN (magnitude * std::sin (phase));

        // Modes that stop sounding lose their ring; the others keep theirs across the change.
        const auto active = k < activeModes;
        weightRe[k] = active ? allWeightRe[k] : 0.0f;
        weightIm[k] = active ? allWeightIm[k] : 0.0f;
        if (! active)
            stateRe[k] = stateIm[k] = 0.0f;
    }
}

void TonalVoice::runModes (float* x, int numSamples, ScratchArena& scratch) noexcept
{
    const auto mark = scratch.get_bytes_used();
    // Without room in the scratch arena the bank is skipped and x goes on to the tone filter
    // unchanged.
    auto* partial = scratch.allocate<float> ((size_t) numSamples * lanes, 16);
    if (partial == nullptr)
        return;
    std::fill (partial, partial + (size_t) numSamples * lanes, 0.0f);

    // Four modes at a time, only over the groups that hold sounding modes; an inactive member of
    // the last group has zero weight and state and adds nothing.
    const auto numGroups = (activeModes + lanes - 1) / lanes;
    for (size_t g = 0; g < numGroups; ++g)
    {
        const auto first = g * lanes;
        float sr[lanes], si[lanes], pr[lanes], pi[lanes], cr[lanes], ci[lanes];
        for (size_t l = 0; l < lanes; ++l)
        {
            sr[l] = stateRe[first + l];
            si[l] = stateIm[first + l];
            pr[l] = poleRe[first + l];
            pi[l] = poleIm[first + l];
            cr[l] = weightRe[first + l];
            ci[l] = weightIm[first + l];
        }

        for (int n = 0; n < numSamples; ++n)
        {
            const auto u = x[n];
            auto* sums = partial + (size_t) n * lanes;
            for (size_t l = 0; l < lanes; ++l)
            {
                // Complex step s = p s + c u; only the imaginary part is heard.
                const auto re = pr[l] * sr[l] - pi[l] * si[l] + cr[l] * u;
                const auto im = pr[l] * si[l] + pi[l] * sr[l] + ci[l] * u;
                sr[l] = re;
                si[l] = im;
                sums[l] += im;
            }
        }

        for (size_t l = 0; l < lanes; ++l)
        {
            stateRe[first + l] = sr[l];
            stateIm[first + l] = si[l];
        }
    }

    for (int n = 0; n < numSamples; ++n)
    {
        const auto* sums = partial + (size_t) n * lanes;
        // Lanes are added in pairs, then scaled by bankGain.
        x[n] = bankGain * ((sums[0] + sums[1]) + (sums[2] + sums[3]));
    }
    // Frees the partial-sum buffer for the rest of the block's users.
    scratch.rewind (mark);
}

void TonalVoice::processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    auto* x = block.getWritePointer (0);

    pulseLowpass.setCutoff (params.pulse_cutoff->get_modulated_value());
    pulseLowpass.process (x, numSamples);

    for (int n = 0; n < numSamples; ++n)
        x[n] = (pulseShaper.processSample (x[n]) + pulseRestOffset) * 2.0f;

    // Modes are recomputed once per block, so parameter moves take effect at block boundaries.
    updateModes();
    runModes (x, numSamples, scratch);

    toneLowpass.setCutoff (params.tone_cutoff->get_modulated_value());
    toneLowpass.process (x, numSamples);

    for (int n = 0; n < numSamples; ++n)
    {
        const auto v = tonalVoiceClipDrive * x[n];
        // v / sqrt(1 + v^2) stays inside (-1, 1); e.g. v = 1 gives about 0.707.
        x[n] = v / std::sqrt (1.0f + v * v);
    }
}
} // namespace vamba::dsp

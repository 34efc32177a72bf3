/*
 * Renders the wood block voice one block at a time. Each block reads the parameters, rebuilds the
 * discrete four-pole resonator with updateResonator, and then runs the pulse shaper and the
 * resonator together, sample by sample, under a smoothed drive. The result is soft-clipped and
 * passed through a two-integrator high-pass, all in place in channel 0. Between blocks the voice
 * keeps the resonator state s, the high-pass integrators ic1 and ic2, drive with its derived
 * values, and the pulse shaper; prepare and resetVoice clear them. prepare sets the rate that
 * every prewarped coefficient uses, so it must run before processVoiceBuffer.
 */
#include "dsp/voices/block.h"

#include <cmath>
#include <numbers>

#include "dsp/effects/snare_clap_effects_chain.h"
#include "dsp/kit/buffers/round_up_to_four.h"
#include "dsp/kit/filters/prewarp.h"
#include "dsp/kit/maths/algebraic_soft_clip.h"
#include "dsp/voices/semitone_snap.h"

namespace vamba::dsp
{
namespace
{
    /** The pulse circuit's load and leak in the block: a near-open node, so the pulse passes
        almost whole and only the diode bends its top. */
    constexpr float blockLoadResistance = 6666667.0f;
    constexpr float blockLeakResistance = 1333333376.0f;

    // Damping of the high-pass's state-variable loop; at sqrt 2 the two poles sit at the
    // Butterworth angle, with no resonant peak at the cutoff.
    constexpr float highPassK = 1.4142135f;

    /** Inverse of a 4 x 4 matrix by Gauss-Jordan elimination with partial pivoting, in double. */
    std::array<std::array<double, 4>, 4> inverse (const std::array<std::array<double, 4>, 4>& m) noexcept
    {
        // Works on a copy: the same row operations turn a into the identity and inv, which starts
        // as the identity, into the inverse.
        auto a = m;
        std::array<std::array<double, 4>, 4> inv {};
        for (size_t i = 0; i < 4; ++i)
            inv[i][i] = 1.0;

        for (size_t col = 0; col < 4; ++col)
        {
            // Partial pivoting picks the row with the largest magnitude in this column, which
            // keeps 1 / pivot from blowing up on a small entry.
            auto pivot = col;
            for (auto row = col + 1; row < 4; ++row)
                if (std::abs (a[row][col]) > std::abs (a[pivot][col]))
                    pivot = row;
            std::swap (a[col], a[pivot]);
            std::swap (inv[col], inv[pivot]);

            // Scaling the pivot row makes a[col][col] equal to 1, so the elimination below can
            // subtract factor times this row directly.
            const auto scale = 1.0 / a[col][col];
            for (size_t k = 0; k < 4; ++k)
            {
                a[col][k] *= scale;
                inv[col][k] *= scale;
            }
            // Clears column col from every other row, above as well as below, so no
            // back-substitution is needed afterwards.
            for (size_t row = 0; row < 4; ++row)
            {
                if (row == col)
                    continue;
                const auto factor = a[row][col];
                for (size_t k = 0; k < 4; ++k)
                {
                    a[row][k] -= factor * a[col][k];
                    inv[row][k] -= factor * inv[col][k];
                }
            }
        }
        return inv;
    }
} // namespace

BlockVoice::BlockVoice (BlockParams& blockParams, ConstructionArena* constructionArena)
    : DrumVoice (blockParams.mixer,
                 placeEffectsChain<SnareClapEffectsChain> (constructionArena, blockParams.effects)),
      params (blockParams)
{
    toneSmoother.setParameterHandle (params.tone.get());
    toneSmoother.reset();
    // Captures this, so the mapping reads the current tone range from params on each smoothing
    // step; tone 0 maps to the range's top end and tone 1 to its bottom.
    toneSmoother.mappingFunction = [this] (float tone) { return toneDrive (params, tone); };
    toneSmoother.reset();
}

DrumVoice::VoiceParameters BlockVoice::getVoiceParameters() const
{
    return { params.freq.get(), params.fb.get(), params.decay.get(), params.tone.get(), params.cutoff.get() };
}

DrumVoice::TweakGroups BlockVoice::getVoiceTweakParameters() const
{
    return { TweakParams { "pulse", { params.pulse_width.get() } } };
}

DrumVoice* BlockVoice::getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const
{
    return placeWaveformCopy<BlockVoice> (voiceArena, params, constructionArena);
}

BlockVoice::HighPassCoefficients BlockVoice::highPassCoefficients (float cutoffHz, float fs) noexcept
{
    HighPassCoefficients c;
    c.g = prewarp_tan (cutoffHz, fs);
    // With g = 1: a1 = 1 / (1 + 2.414) = 0.293, a2 = a3 = 0.293 and ak = 2.414 x 0.293 = 0.707.
    c.a1 = 1.0f / (1.0f + c.g * (c.g + highPassK));
    c.a2 = c.g * c.a1;
    c.a3 = c.g * c.a2;
    c.ak = (c.g + highPassK) * c.a1;
    return c;
}

float BlockVoice::toneDrive (const BlockParams& set, float tone) noexcept
{
    // Inverted, so raising tone lowers the drive and the saturation in the resonator is gentler.
    return set.tone_range.convertFrom0to1 (1.0f - tone);
}

float BlockVoice::makeupGain (float t) noexcept
{
    // For example, t = 16 gives 16^0.75 = 8, so the gain is 16; any t up to 1 gives the floor of
    // 2.
    return 2.0f * std::max (std::pow (t, 0.75f), 1.0f);
}

size_t BlockVoice::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = static_cast<float> (newSampleRate);
    pulseShaper.prepare (sampleRate);
    // Clearing the resonator and high-pass states means a rate change can't ring on with states
    // computed under the old coefficients.
    s = {};
    ic1 = ic2 = 0.0f;
    highPass = highPassCoefficients (1000.0f, sampleRate);

    toneSmoother.setRampLength (0.05);
    toneSmoother.prepare (newSampleRate, maxBlockSize, false);

    // The drive buffer is a 16-byte-aligned request: room for its rounding and its alignment.
    return 4 * round_up_to_four (maxBlockSize) + 16;
}

void BlockVoice::resetVoice()
{
    pulseShaper.reset();
    s = {};
    ic1 = ic2 = 0.0f;
}

void BlockVoice::updateParametersInactive (int /*numSamples*/, ScratchArena /*scratch*/)
{
    trigger->pulseLengthMs = static_cast<double> (params.pulse_width->get_modulated_value());
    // Snaps the smoother to its target, so the next hit's drive starts settled instead of ramping
    // from an old value.
    toneSmoother.reset();
}

void BlockVoice::updateResonator (float f, float r, float k) noexcept
{
    const auto g = prewarp_tan (f, sampleRate);
    settings = { k, r, g };

    // Only these three entries of A depend on r and k; the rest keep the constant coupling set in
    // the header.
    A[0][0] = -2.0f * r;
    A[2][2] = -2.0f * r;
    A[0][3] = 4.0f * k * r * r;

    std::array<std::array<double, 4>, 4> M {};
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 4; ++j)
            M[i][j] = (i == j ? 1.0 : 0.0) - (double) g * (double) A[i][j];
    // N = (I - g A)^-1, computed in double; g near 1 or above at high f would make M poorly
    // conditioned in float.
    const auto N = inverse (M);

    // Ad = I + 2g N A,  Bd = 2g N B,  Cd = C N,  Dd = C B.
    for (size_t i = 0; i < 4; ++i)
    {
        for (size_t j = 0; j < 4; ++j)
        {
            double na = 0.0;
            for (size_t k2 = 0; k2 < 4; ++k2)
                na += N[i][k2] * (double) A[k2][j];
            // Uses (I - gA)^-1 (I + gA) = I + 2g (I - gA)^-1 A, the trapezoidal transition matrix,
            // which needs no second product with I + gA.
            Ad[i][j] = static_cast<float> ((i == j ? 1.0 : 0.0) + 2.0 * g * na);
        }
        double nb = 0.0, cn = 0.0;
        for (size_t k2 = 0; k2 < 4; ++k2)
        {
            nb += N[i][k2] * (double) B[k2];
            cn += (double) C[k2] * N[k2][i];
        }
        Bd[i] = static_cast<float> (2.0 * g * nb);
        Cd[i] = static_cast<float> (cn);
    }
    // With B = (1, 0, 0, 0) and C = (0, 0, 0, -1) this is 0, so y depends on the state alone.
    Dd = C[0] * B[0] + C[1] * B[1] + C[2] * B[2] + C[3] * B[3];
}

void BlockVoice::renderResonator (float* data, const float* drives, int numSamples) noexcept
{
    // (1/t) (t v) / sqrt (1 + (t v)^2): a soft limit at about +-1/t.
    const auto saturate = [] (float v, float t, float invT) {
        // For example, t = 2 and v = 10 give tv = 20 and 20 / sqrt 401 = 0.9988, times 0.5, which
        // is 0.499, just under 1/t. Small v passes almost unchanged.
        const auto tv = t * v;
        return invT * tv / std::sqrt (1.0f + tv * tv);
    };

    auto state = s;
    for (int n = 0; n < numSamples; ++n)
    {
        // drives is null when the tone isn't ramping; the division and pow run only when the value
        // actually changes.
        if (drives != nullptr && drives[n] != drive)
        {
            drive = drives[n];
            inverseDrive = 1.0f / drive;
            makeup = makeupGain (drive);
        }

        // The pulse shaper's own recursion runs in this loop, its chain overlapping the resonator's.
        const auto u = 2.0f * std::max (pulseShaper.processSample (data[n]), 0.0f);
        // y is read from the state before this sample's update, so the output lags the state step.
        const auto y = Cd[0] * state[0] + Cd[1] * state[1] + Cd[2] * state[2] + Cd[3] * state[3] + Dd * u;

        Vector4 next;
        for (size_t i = 0; i < 4; ++i)
            next[i] = Ad[i][0] * state[0] + Ad[i][1] * state[1] + Ad[i][2] * state[2] + Ad[i][3] * state[3] + Bd[i] * u;

        // Saturation is applied before the states are stored, so it feeds back into the next
        // sample; state 1 is kept linear.
        state[0] = saturate (next[0], drive, inverseDrive);
        state[1] = next[1];
        state[2] = saturate (next[2], drive, inverseDrive);
        state[3] = saturate (next[3], drive, inverseDrive);
        // makeup uses the drive current at this sample.
        data[n] = makeup * y;
    }
    // Working on a local copy and writing it back once keeps the member out of the inner loop.
    s = state;
}

void BlockVoice::processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const auto numSamples = block.getNumSamples();
    auto* const x = block.getWritePointer (0);

    // The trigger has already written this block's pulses: a new width shapes the next block's.
    trigger->pulseLengthMs = static_cast<double> (params.pulse_width->get_modulated_value());

    pulseShaper.setLoadResistance (blockLoadResistance);
    pulseShaper.setLeakResistance (blockLeakResistance);

    const auto f = params.freq->get_modulated_value();
    frequency = pitchSnap ? snap_to_semitone (f) : f;
    // Decay 0 reads the damping range at 1 (its top end); decay 1 reads it at 0.1, so the lowest
    // part of the range is never reached.
    const auto r = params.damping_range.convertFrom0to1 (1.0f - 0.9f * params.decay->get_modulated_value());
    // The feedback parameter is scaled to at most 0.95 of its value.
    const auto k = 0.95f * params.fb->get_modulated_value();
    updateResonator (frequency, r, k);

    auto* const drives = scratch.allocate<float> (round_up_to_four (numSamples), 16);
    toneSmoother.process (numSamples, drives);
    // If the scratch allocation fails, drives is null and the block runs at the smoother's current
    // value without a ramp.
    const auto ramping = toneSmoother.isSmoothing() && drives != nullptr;
    if (! ramping)
    {
        const auto t = toneSmoother.getCurrentValue();
        // Skipping an unchanged value avoids a pow and a division on every block.
        if (t != drive)
        {
            drive = t;
            inverseDrive = 1.0f / t;
            makeup = makeupGain (t);
        }
    }
    renderResonator (x, ramping ? drives : nullptr, numSamples);

    algebraic_soft_clip (x, numSamples, 2.0f, 0.5f);

    // Recomputed each block from the modulated cutoff, replacing the 1000 Hz set in prepare.
    highPass = highPassCoefficients (params.cutoff->get_modulated_value(), sampleRate);
    const auto [g, a1, a2, a3, ak] = highPass;
    juce::ignoreUnused (g);
    for (int n = 0; n < numSamples; ++n)
    {
        // One step of the trapezoidal state-variable filter: out expands to x - k band - low,
        // folded into a1 and ak. ic1 and ic2 are the integrator states carried between samples.
        const auto e = x[n] - ic2;
        const auto out = a1 * e - ak * ic1;
        const auto band = a1 * ic1 + a2 * e;
        const auto low = ic2 + a2 * ic1 + a3 * e;
        ic1 = 2.0f * band - ic1;
        ic2 = 2.0f * low - ic2;
        x[n] = out;
    }
}
} // namespace vamba::dsp

/*
 * Runs the voice's channel 0 through the shared all-pass bank and reads each sample out after a
 * smoothed, per-sample number of stages. The dispersion knob feeds a linear smoother that maps it
 * to a stage count. processBlock writes those counts into one scratch buffer and passes them, with
 * the samples, to the four- or eight-wide bank routine. Coefficients are recomputed only when the
 * modulated centre or q moves. bank_dirty records whether the bank holds state since its last
 * clear, so reset clears it only once.
 */
#include "dsp/effects/disperser_effect.h"

#include "dsp/effects/scratch_sizes.h"
#include "platform/avx_support.h"

#include <cmath>

namespace vamba::dsp
{
namespace
{
    constexpr size_t disperserEffectBufferAlignment = 16;
} // namespace

DisperserEffect::DisperserEffect (DisperserParams& disperserParams)
    : DisperserEffect (disperserParams, avx_acceleration_available() ? DisperserGrouping::EightWide : DisperserGrouping::FourWide)
{
}

DisperserEffect::DisperserEffect (DisperserParams& disperserParams, DisperserGrouping grouping)
    : params (disperserParams),
      // Never eight wide on a processor without AVX: that routine would not run there.
      use_avx (grouping == DisperserGrouping::EightWide && avx_acceleration_available())
{
    filter_bank.clear();
    dispersion_smoother.setParameterHandle (params.dispersion.get());
    // The stage count grows fastest at the start of the knob, where a few stages already colour.
    dispersion_smoother.mappingFunction = [] (float dispersion)
    { return (float) DisperserFilterBank::numStages * std::pow (dispersion, 0.75f); };
}

DisperserEffect::~DisperserEffect() = default;

size_t DisperserEffect::prepareToPlay (double sampleRate, int maxBlockSize)
{
    sample_rate = (float) sampleRate;
    // Caching the knob values here lets updateFilterbank skip the tan and divisions until they
    // change.
    bank_freq = params.freq->get_modulated_value();
    bank_q = params.q->get_modulated_value();
    filter_bank.set_coefficients (bank_freq, bank_q, sample_rate);
    dispersion_smoother.prepare (sampleRate, maxBlockSize, false);
    // Setting the bank dirty before reset forces a clear, so each prepare starts from zeroed state
    // even if the bank was never run.
    bank_dirty = true;
    reset();
    return scratch_bytes_for_buffers (1, maxBlockSize);
}

void DisperserEffect::reset()
{
    // A bank not run since its last clear is already all zeros, so the dry path in processBlock
    // can call this every block cheaply.
    if (! bank_dirty)
        return;
    filter_bank.clear();
    bank_dirty = false;
}

void DisperserEffect::updateFilterbank() noexcept
{
    const float freq = params.freq->get_modulated_value();
    const float q = params.q->get_modulated_value();
    // The comparison is exact, so any change, however small, recomputes the coefficients.
    if (freq == bank_freq && q == bank_q)
        return;

    bank_freq = freq;
    bank_q = q;
    filter_bank.set_coefficients (bank_freq, bank_q, sample_rate);
}

void DisperserEffect::updateParametersInactive()
{
    updateFilterbank();
    dispersion_smoother.reset();
}

void DisperserEffect::processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch)
{
    const int numSamples = block.getNumSamples();
    if (block.getNumChannels() < 1 || numSamples <= 0)
        return;

    updateFilterbank();

    auto* stages = scratch.allocate<float> ((size_t) numSamples, disperserEffectBufferAlignment);
    if (stages == nullptr)
        return; // an undersized arena leaves the block dry rather than writing through null
    // One stage count per sample. For example, dispersion 0.5 gives 88 × 0.5^0.75 ≈ 52.3 stages.
    dispersion_smoother.process (numSamples, stages);

    // Fully dry: skip the bank and clear it once, so the next use starts from rest.
    if (! dispersion_smoother.isSmoothing() && dispersion_smoother.getCurrentValue() == 0.0f)
    {
        reset();
        return;
    }

    auto* samples = block.getWritePointer (0);
    if (use_avx)
        process_filter_bank_8 (filter_bank, samples, stages, numSamples);
    else
        process_filter_bank_4 (filter_bank, samples, stages, numSamples);
    // Marks the bank as holding state, so the next reset clears it.
    bank_dirty = true;
}

VoiceEffect::MainParams DisperserEffect::getParams() const
{
    MainParams knobs;
    knobs.push_back (params.dispersion.get());
    return knobs;
}

VoiceEffect::TweakGroups DisperserEffect::getTweakParams() const
{
    TweakParams group { "Dispersion", {} };
    group.params.push_back (params.freq.get());
    group.params.push_back (params.q.get());

    TweakGroups groups;
    groups.push_back (group);
    return groups;
}
} // namespace vamba::dsp

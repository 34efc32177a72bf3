#pragma once

#include "dsp/kit/filters/state_variable_filter.h"

#include <array>
#include <cmath>
#include <numbers>

namespace chowdsp
{
/** Butterworth low- or high-pass of even `order`, built as order / 2 state-variable sections in
    series that share one cutoff. Section i has the Butterworth pole-pair Q

        Q_i = 1 / (2 cos ((order - 1 - 2 i) pi / (2 order))),   i = 0 .. order/2 - 1

    so the highest Q comes first (order 4: 1.306563, 0.5411961; order 6: 1.931852, 0.70710677,
    0.5176381). Together they are -3 dB at the cutoff and fall 6 x order dB per octave beyond it.

    `setQValue` shapes the resonance: the first section takes Q = q x Q_0 x sqrt2, the others keep
    theirs, so q = 1/sqrt2 is the flat Butterworth response and a larger q peaks at the cutoff. */
template <typename SampleType, int order, StateVariableFilterType type, int maxChannels = maxBufferChannels>
class NthOrderFilter
{
    static_assert (order >= 2 && order % 2 == 0, "an even order: the filter is made of second-order sections");
    static_assert (type == StateVariableFilterType::Lowpass || type == StateVariableFilterType::Highpass);

public:
    static constexpr int numSections = order / 2;

    /** Butterworth Q of section `i`, highest first. */
    static SampleType butterworthQ (int i) noexcept
    {
        const auto angle = double (order - 1 - 2 * i) * std::numbers::pi / double (2 * order);
        return static_cast<SampleType> (1.0 / (2.0 * std::cos (angle)));
    }

    NthOrderFilter() noexcept
    {
        for (int i = 0; i < numSections; ++i)
            sections[(std::size_t) i].setQValue (butterworthQ (i));
    }

    /** Every section stores the rate, clears its state and recomputes its coefficients. */
    void prepare (double sampleRate) noexcept
    {
        for (auto& section : sections)
            section.prepare (sampleRate);
    }

    void reset() noexcept
    {
        for (auto& section : sections)
            section.reset();
    }

    void setCutoffFrequency (SampleType cutoffHz) noexcept
    {
        for (auto& section : sections)
            section.setCutoffFrequency (cutoffHz);
    }

    /** Resonance of the first section; 1/sqrt2 gives the Butterworth response. */
    void setQValue (SampleType qValue) noexcept
    {
        sections[0].setQValue (qValue * butterworthQ (0) * SampleType (1.4142135));
    }

    /** Cutoff and resonance together, for per-sample modulation. */
    void setCutoffAndQ (SampleType cutoffHz, SampleType qValue) noexcept
    {
        sections[0].setCutoffAndQ (cutoffHz, qValue * butterworthQ (0) * SampleType (1.4142135));
        for (int i = 1; i < numSections; ++i)
            sections[(std::size_t) i].setCutoffFrequency (cutoffHz);
    }

    SampleType getCutoffFrequency() const noexcept { return sections[0].getCutoffFrequency(); }

    /** One sample of one channel through every section in turn. */
    SampleType processSample (int channel, SampleType x) noexcept
    {
        for (auto& section : sections)
            x = section.processSample (channel, x);
        return x;
    }

    using Section = StateVariableFilter<SampleType, type, maxChannels>;
    /** Every section's coefficients and one channel's state as plain values, for loops that run
        this filter sample by sample alongside other work; `storeCores` puts the state back. */
    using Cores = std::array<typename Section::Core, (std::size_t) numSections>;

    Cores loadCores (int channel) const noexcept
    {
        Cores cores;
        for (std::size_t i = 0; i < cores.size(); ++i)
            cores[i] = sections[i].loadCore (channel);
        return cores;
    }

    void storeCores (int channel, const Cores& cores) noexcept
    {
        for (std::size_t i = 0; i < cores.size(); ++i)
            sections[i].storeCore (channel, cores[i]);
    }

    /** One sample through every section of `cores`, as `processSample` does. */
    static SampleType processSample (Cores& cores, SampleType x) noexcept
    {
        for (auto& core : cores)
            x = core.processSample (x);
        return x;
    }

    /** Sample by sample through every section, as `processSample` does. The sections' recurrences
        are independent chains, so in one loop the processor overlaps them where section after
        section over the whole block would wait on each in turn. */
    void processBlock (SampleType* data, int numSamples, int channel = 0) noexcept
    {
        auto cores = loadCores (channel);
        for (int n = 0; n < numSamples; ++n)
            data[n] = processSample (cores, data[n]);
        storeCores (channel, cores);
    }

    /** Every channel of the view in place, each with its own state. */
    void processBlock (const BufferView<SampleType>& block) noexcept
    {
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            processBlock (block.getWritePointer (ch), block.getNumSamples(), ch);
    }

private:
    std::array<Section, (std::size_t) numSections> sections;
};
} // namespace chowdsp

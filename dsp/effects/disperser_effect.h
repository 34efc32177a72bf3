#pragma once

#include "dsp/effects/disperser_filter_bank.h"
#include "dsp/effects/voice_effect.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/effects/disperser_params.h"

namespace vamba::dsp
{
/** Smears the phase of a hit: the voice runs through 88 identical all-passes and the output is
    taken after a fractional number of stages, d = 88 x dispersion^0.75, so more dispersion delays
    the frequencies around the centre more and more. At dispersion 0 the bank is skipped and the
    block passes untouched. Works on channel 0. */
class DisperserEffect final : public VoiceEffect
{
public:
    /** Groups the stages eight wide where this processor runs the AVX variants, else four wide. */
    explicit DisperserEffect (DisperserParams& disperserParams);

    /** With a chosen grouping; eight wide falls back to four wide where AVX is not available. */
    DisperserEffect (DisperserParams& disperserParams, DisperserGrouping grouping);

    ~DisperserEffect() override;

    std::string_view getName() const override { return "Disperser"; }

    /** One scratch buffer per block, for the stage counts. */
    size_t prepareToPlay (double sampleRate, int maxBlockSize) override;

    /** Clears the bank if it was used since it was last cleared; coefficients and smoother stay. */
    void reset() override;

    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;

    /** Coefficients follow the knobs and the smoother jumps; the bank is left alone. */
    void updateParametersInactive() override;

    MainParams getParams() const override;
    TweakGroups getTweakParams() const override;

    /** Recomputes the coefficients when the centre or q changed (exact comparison). */
    void updateFilterbank() noexcept;

    DisperserGrouping getGrouping() const noexcept { return use_avx ? DisperserGrouping::EightWide : DisperserGrouping::FourWide; }

private:
    DisperserParams& params;
    chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Linear> dispersion_smoother;
    DisperserFilterBank filter_bank;
    float sample_rate = 48000.0f;
    float bank_freq = 0.0f;
    float bank_q = 0.0f;
    bool bank_dirty = false;
    bool use_avx = false;
};
} // namespace vamba::dsp

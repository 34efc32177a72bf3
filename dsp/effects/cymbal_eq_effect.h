#pragma once

#include "dsp/effects/voice_effect.h"
#include "dsp/kit/filters/eq_processor.h"
#include "dsp/kit/filters/peaking_filter.h"
#include "dsp/kit/maths/bypass_processor.h"
#include "dsp/params/effects/cymbal_eq_params.h"

#include <array>

namespace vamba::dsp
{
/** Spectral shape of the cymbal-like voices: three fixed peaking bands (body 2250 Hz, hard
    9000 Hz, bright 18000 Hz) whose gains come from the calibration page, all scaled together by
    the shape knob: band gain in dB = 2.5 x amount x its setting, so up to +-22.5 dB.

    All three bands sit above 1 kHz and so use the matched (decramped) peaking design, which keeps
    the 18 kHz band its shape close to Nyquist. Each band switches in and out through its own
    one-block cross-fade; with the knob at zero the block passes untouched and the bands stay
    cleared. */
class CymbalEQEffect final : public VoiceEffect
{
public:
    static constexpr int numBands = 3;

    struct BandSetting
    {
        float centreHz;
        float q;
    };
    static constexpr std::array<BandSetting, numBands> bandSettings { { { 2250.0f, 1.6f }, { 9000.0f, 1.6f }, { 18000.0f, 0.9f } } };

    explicit CymbalEQEffect (CymbalEQParams& eqParams);
    ~CymbalEQEffect() override;

    std::string_view getName() const override { return "Cymbal EQ"; }
    size_t prepareToPlay (double sampleRate, int maxBlockSize) override;
    void reset() override;
    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;
    void updateParametersInactive() override;
    MainParams getParams() const override;
    TweakGroups getTweakParams() const override;

    /** 10^(dB / 20) to full float precision (the band gains must land exactly), 0 at or below -100 dB. */
    static float bandGainFromDb (float dB) noexcept;

private:
    using Band = chowdsp::EQ::EQBand<chowdsp::PeakingFilter<chowdsp::PeakingCoefficientMode::Decramped>>;

    CymbalEQParams& params;

    chowdsp::EQ::EQProcessor<numBands, Band> eq;
    std::array<chowdsp::BypassProcessor, numBands> band_bypass {};
    std::array<bool, numBands> band_on {};
};
} // namespace vamba::dsp

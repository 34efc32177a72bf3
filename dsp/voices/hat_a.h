#pragma once

#include "dsp/kit/filters/state_variable_filter.h"
#include "dsp/kit/maths/level_detector.h"
#include "dsp/kit/maths/simd4.h"
#include "dsp/kit/sources/square_wave.h"
#include "dsp/params/hat_a_params.h"
#include "dsp/voices/drum_voice.h"
#include "dsp/voices/hat_resonator.h"

namespace vamba::dsp
{
/** "hat a": six square waves at tone- and pitch-dependent frequencies, summed, rung through the
    hat resonator, full-wave rectified, shaped by the pulse-driven envelope to the fourth power,
    high-passed and lifted by 1.75; then the hat effect chain.

    The squares come in two four-lane banks; bank B's last two lanes have no frequency of their own
    and sit at the 10 Hz floor of the frequency limit, a slow square that stays in the sum. The
    oscillators run freely while the voice sounds: a hit does not restart them. */
template <HatMode mode>
class HatVoiceA : public DrumVoice
{
public:
    HatVoiceA (HatAParams<mode>& voiceParams, ConstructionArena* constructionArena);

    std::string_view getName() const override { return "hat a"; }
    VoiceParameters getVoiceParameters() const override;
    TweakGroups getVoiceTweakParameters() const override;
    DrumVoice* getWaveformVoice (chowdsp::ChainedArenaAllocator& voiceArena, ConstructionArena* constructionArena) const override;

    size_t prepare (double sampleRate, int maxBlockSize) override;
    void resetVoice() override;
    void processVoiceBuffer (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;
    void updateParametersInactive (int numSamples, ScratchArena scratch) override;

    /** The six (and two floor) square frequencies for a tone (0..1) and pitch (-1..1): each lane's
        base + slope * 8 tone^0.1, times 6^((pitch + 1) / 2), held to 10..20000 Hz. */
    static std::array<float4, 2> bankFrequencies (float tone, float pitch) noexcept;

    /** Output gain after the high-pass. */
    static constexpr float outputGain = 1.75f;

private:
    void setPulseWidth() noexcept;

    HatAParams<mode>& params;
    chowdsp::LevelDetector follower;
    float tone = 0.5f, pitch = 0.5f;
    SquareWave<float4> bankA, bankB;
    HatResonatorWDF resonator;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::Highpass, 1> highPass;
};

extern template class HatVoiceA<HatMode::Closed>;
} // namespace vamba::dsp

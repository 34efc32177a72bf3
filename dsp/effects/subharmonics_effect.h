#pragma once

#include "dsp/effects/voice_effect.h"
#include "dsp/kit/filters/nth_order_filter.h"
#include "dsp/kit/maths/bypass_processor.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/effects/subharmonics_params.h"

namespace vamba::dsp
{
/** An octave below the voice, the way an analog octave divider makes it: a band-limited copy of
    the signal drives a flip-flop that changes sign at every second change of direction, so the
    square wave runs at half the copy's frequency. The square takes the input's envelope, is
    low-passed into a smooth sub tone and added to the voice at

        level dB = 106 (amount depth)^0.2 - 100    (+6 dB at 1, about -7.7 dB at 0.5, silent at 0)

    At amount 0 the effect switches out through a one-block cross-fade and then leaves the block
    alone. One channel, in place. */
class SubharmonicsEffect final : public VoiceEffect
{
public:
    explicit SubharmonicsEffect (SubharmonicsParams& params);
    ~SubharmonicsEffect() override;

    std::string_view getName() const override { return "Subharmonics"; }
    size_t prepareToPlay (double sampleRate, int maxBlockSize) override;
    void reset() override;
    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;
    void updateParametersInactive() override;
    MainParams getParams() const override;
    TweakGroups getTweakParams() const override;

    /** Scratch bytes one block of `numSamples` takes: the bypass stage's dry copy, the sub signal
        and one further buffer at a time, each 16-byte aligned. */
    static size_t scratchBytesFor (int numSamples) noexcept;

    /** Flip-flop that halves the frequency of what it follows: a turn from rising to falling or
        back counts one, every second count flips the output between +1 and -1. */
    struct OctaveDivider
    {
        void reset() noexcept { *this = {}; }
        void process (float* data, int numSamples) noexcept;

        /** Follows one sample and returns the output level. */
        float step (float x) noexcept
        {
            // Written as "not at or below" so that a NaN also ends a rise; equal samples change nothing.
            if (rising && ! (previous <= x))
            {
                rising = false;
                ++count;
            }
            else if (! rising && previous < x)
            {
                rising = true;
                ++count;
            }

            if (count == 2)
            {
                level = -level;
                count = 0;
            }

            previous = x;
            return level;
        }

        bool rising = true;
        int count = 0;
        float level = 1.0f;
        float previous = 0.0f;
    };

private:
    bool isOn() const noexcept;
    /** The sub tone of a block before its level: the input band-limited into the divider, times
        the input's envelope, through the output filter. Updates filters, divider and follower. */
    void trackInput (float* sub, const float* input, int numSamples) noexcept;

    SubharmonicsParams& params;
    float sample_rate = 48000.0f;
    float envelope = 0.0f;
    using SixthOrderLowpass = chowdsp::NthOrderFilter<float, 6, chowdsp::StateVariableFilterType::Lowpass, 1>;
    using FourthOrderHighpass = chowdsp::NthOrderFilter<float, 4, chowdsp::StateVariableFilterType::Highpass, 1>;

    SixthOrderLowpass input_lpf;
    FourthOrderHighpass input_hpf;
    SixthOrderLowpass output_lpf;
    OctaveDivider divider;
    chowdsp::SmoothedBufferValue<float> level_smoother;
    chowdsp::BypassProcessor bypass;
};
} // namespace vamba::dsp

#pragma once

#include "dsp/effects/hysteresis_model.h"
#include "dsp/effects/saturation_oversampler.h"
#include "dsp/effects/voice_effect.h"
#include "dsp/kit/filters/state_variable_filter.h"
#include "dsp/kit/smoothing/smoothed_buffer_value.h"
#include "dsp/params/effects/saturation_params.h"

namespace vamba::dsp
{
/** Magnetic-hysteresis saturation of a voice: bias added, driven, run through the hysteresis model
    at twice the sample rate, brought back down, level restored, a 200 Hz bass shelf that grows with
    the saturation, the bias's DC removed, and the result cross-faded with the untouched input:

        y = dry x + wet P(x),   P(x) = dcblock (shelf (makeup down2 (M (up2 ((x + bias) drive)))))

    The dry and wet gains cross-fade linearly over 25 ms whenever the saturation reaches or leaves
    exactly 0; once the fade to dry has ended, the block is left untouched and the model does not
    run. The model rests at a non-zero magnetisation under the bias alone, and the filters around
    it at the offsets that leaves, so preparation warms them up on silence and every reset starts
    all of them from the states they settled to. One channel, in place. */
class SaturationEffect final : public VoiceEffect
{
public:
    explicit SaturationEffect (SaturationParams& params);
    ~SaturationEffect() override;

    std::string_view getName() const override { return "Saturation"; }
    size_t prepareToPlay (double sampleRate, int maxBlockSize) override;
    void reset() override;
    /** The two halves below with the model run alone between them. */
    void processBlock (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;
    /** Everything up to and including the up-sampling; the model waits in `pending`. False when
        the model does not run this block (the saturation faded out): the block is then done. */
    bool processBlockFront (const chowdsp::BufferView<float>& block, ScratchArena scratch, hysteresis::Lane& pending) override;
    /** After the model and its settling: down-sampling, make-up, shelf, DC blocker and the cross-fade. */
    void processBlockBack (const chowdsp::BufferView<float>& block, ScratchArena scratch) override;
    void updateParametersInactive() override;
    MainParams getParams() const override;
    TweakGroups getTweakParams() const override;

    /** Scratch bytes one block of `numSamples` takes: the oversampled saturation values and the dry
        copy for the whole block, one smoother buffer at a time, each 16-byte aligned. */
    static size_t scratchBytesFor (int numSamples) noexcept;

    /** Silence the model runs on at preparation before it is taken to be at rest. */
    static constexpr int warmUpSamples = 5000;

private:
    /** First-order high-pass at 45 Hz in trapezoidal form:
            high = (x - s) G,  low = x - high,  s = 2 low - s,  g = tan (45 pi T),  G = 1 / (1 + g) */
    struct DCBlocker
    {
        void prepare (float sampleRate) noexcept;
        /** Filters in place; true when every output is below `quiet` in magnitude (none
            infinite or undefined), so the caller's silence test needs no second pass. */
        bool process (float* data, int numSamples, float quiet) noexcept;

        float g = 0.0f;
        float G = 1.0f;
        float s = 0.0f;
        float T = 1.0f / 48000.0f;
    };

    /** A mapping that remembers its last input and result: the knob rarely moves, and the
        make-up gain costs a power per evaluation. */
    struct CachedMapping
    {
        float input = -1.0f, output = 0.0f;

        template <typename Mapping>
        float operator() (float x, Mapping&& mapping) noexcept
        {
            if (x != input)
            {
                input = x;
                output = mapping (x);
            }
            return output;
        }
    };

    void warmUp (int maxBlockSize);
    /** The shelf with per-sample `gains` while they glide (null otherwise). */
    void runBassShelf (float* data, int numSamples, const float* gains) noexcept;

    using Smoother = chowdsp::SmoothedBufferValue<float>;

    SaturationParams& params;
    Smoother saturation_smoother;
    SaturationOversampler oversampling;
    hysteresis::HysteresisProcessing hysteresis;
    Smoother drive_smoother;
    Smoother makeup_smoother;
    Smoother dry_smoother;
    Smoother wet_smoother;
    Smoother bias_smoother;
    chowdsp::SmoothedBufferValue<float, juce::ValueSmoothingTypes::Multiplicative> bass_smoother;
    chowdsp::StateVariableFilter<float, chowdsp::StateVariableFilterType::LowShelf, 1> bass_shelf;
    DCBlocker dc_blocker;
    CachedMapping drive_mapping, makeup_mapping;
    /** The gain the shelf's coefficients were last computed for. */
    float shelf_gain = -1.0f;
    /** Where the warm-up's silence left the oversampling filters, the model, the shelf and the DC
        blocker: a reset's start. */
    SaturationOversampler::State oversampling_settled_state;
    hysteresis::HysteresisProcessing::State model_settled_state;
    decltype (bass_shelf)::Core shelf_settled_state {};
    float dc_settled_state = 0.0f;
    /** What the first half of a block leaves the second: the saturation read once for both, and
        the dry copy (in the scratch the first half took) with whether it is silent. */
    struct SplitBlock
    {
        float saturation = 0.0f;
        float* dry_copy = nullptr;
        bool bypassing = false;
        bool dry_is_silent = false;
    };
    SplitBlock split;
    bool full_reset = true;
    bool fade_in_pending = true;
    bool warming_up = false;
    /** The oversampled part runs in the AVX encoding where the processor has it (identical samples). */
    bool use_avx = false;
};
} // namespace vamba::dsp

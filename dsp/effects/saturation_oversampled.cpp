/*
 * Runs the saturation model at twice the sample rate. Up-sampling returns a lane for the model,
 * and down-sampling writes the block back in place. The oversampler's state carries from one half
 * to the other. The model must run on the lane in between, as process_oversampled does. Each half
 * calls the same oversampler method, in either a default build or an AVX-targeted build chosen by
 * the caller's flag.
 */
#include "dsp/effects/saturation_oversampled.h"

namespace vamba::dsp
{
namespace
{
    // Each half also has an AVX build, for AVX only (no FMA): fused multiply-adds would round
    // differently from the default build.
    float* up_default (SaturationOversampler& oversampling, const float* data, int numSamples) noexcept
    {
        return oversampling.up (data, numSamples);
    }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // Only this function may use AVX instructions, so the caller must have checked that the
    // processor supports them.
    [[gnu::target ("avx")]]
#endif
    float* up_avx (SaturationOversampler& oversampling, const float* data, int numSamples) noexcept
    {
        return oversampling.up (data, numSamples);
    }

    void down_default (SaturationOversampler& oversampling, float* data, int numSamples) noexcept
    {
        oversampling.down (data, numSamples);
    }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    [[gnu::target ("avx")]]
#endif
    void down_avx (SaturationOversampler& oversampling, float* data, int numSamples) noexcept
    {
        oversampling.down (data, numSamples);
    }
} // namespace

hysteresis::Lane upsample_for_model (SaturationOversampler& oversampling,
                                     hysteresis::HysteresisProcessing& model,
                                     const float* data,
                                     int numSamples,
                                     const float* amounts,
                                     bool useAvx) noexcept
{
    auto* oversampled = useAvx ? up_avx (oversampling, data, numSamples) : up_default (oversampling, data, numSamples);
    // The lane holds twice numSamples oversampled values, with per-sample amounts, or null while
    // the amount rests.
    return { &model, oversampled, 2 * numSamples, amounts };
}

void downsample_from_model (SaturationOversampler& oversampling, float* data, int numSamples, bool useAvx) noexcept
{
    if (useAvx)
        down_avx (oversampling, data, numSamples);
    else
        down_default (oversampling, data, numSamples);
}

void process_oversampled (SaturationOversampler& oversampling,
                          hysteresis::HysteresisProcessing& model,
                          float* data,
                          int numSamples,
                          const float* amounts,
                          bool useAvx) noexcept
{
    // The model runs alone between the halves; then down-sampling refills data with numSamples
    // values.
    hysteresis::run_lane_alone (upsample_for_model (oversampling, model, data, numSamples, amounts, useAvx), useAvx);
    downsample_from_model (oversampling, data, numSamples, useAvx);
}
} // namespace vamba::dsp

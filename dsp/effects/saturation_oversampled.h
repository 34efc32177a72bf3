#pragma once

#include "dsp/effects/hysteresis_lanes.h"
#include "dsp/effects/hysteresis_model.h"
#include "dsp/effects/saturation_oversampler.h"

namespace vamba::dsp
{
/** The heart of the saturation, in place on one block of `numSamples`: up-sampling, the
    hysteresis model on every one of the 2 numSamples samples, its settling, and down-sampling.
    While the amount glides, `amounts` holds one saturation amount per oversampled sample and the
    model takes each before its sample; otherwise it is null and the model's coefficients are the
    caller's.

    With `useAvx` (only where `avx_acceleration_available()`), the same code runs in the AVX
    encoding: the same operations in the same order and no fused multiply-adds, so the samples are
    identical; the three-operand instructions save the register copies of the default build. */
void process_oversampled (SaturationOversampler& oversampling,
                          hysteresis::HysteresisProcessing& model,
                          float* data,
                          int numSamples,
                          const float* amounts,
                          bool useAvx) noexcept;

/** The part before the model: up-samples the block into the oversampler's buffer and returns the
    model's share of it, for the caller to run (alone or beside other voices' models). */
hysteresis::Lane upsample_for_model (SaturationOversampler& oversampling,
                                     hysteresis::HysteresisProcessing& model,
                                     const float* data,
                                     int numSamples,
                                     const float* amounts,
                                     bool useAvx) noexcept;

/** The part after the model (and its settling): down-samples the buffer into the block. */
void downsample_from_model (SaturationOversampler& oversampling, float* data, int numSamples, bool useAvx) noexcept;
} // namespace vamba::dsp

#pragma once

#include "dsp/effects/hysteresis_model.h"

#include <span>

namespace vamba::dsp::hysteresis
{
/** One model's share of a block: `count` oversampled samples at `data`, run in place. While the
    amount glides, `amounts` holds one saturation amount per sample, taken before its sample;
    otherwise it is null and the model's coefficients stand for the whole block. */
struct Lane
{
    HysteresisProcessing* model = nullptr;
    float* data = nullptr;
    int count = 0;
    const float* amounts = nullptr;
};

/** Runs each lane's model over its block and settles it afterwards, exactly as
    `process_sample` for every sample then `settle` would: the samples, states and coefficients
    come out bit-identical.

    The models are independent, and one model's solve is a chain of divisions and products that
    each wait for the last: side by side in the lanes of one vector (four doubles with AVX, two
    with SSE2) several of them cost about what one costs alone. Every lane keeps its own Newton
    steps (the second only where its first correction asks for one, and none at all where no lane
    does), its own rest shortcut and its own guard. Lanes of unequal length run one by one.
    `useAvx` (only where `avx_acceleration_available()`) picks four lanes a vector, else two. */
void run_lanes (std::span<const Lane> lanes, bool useAvx) noexcept;

/** The same, four lanes a vector where the processor has AVX. */
void run_lanes (std::span<const Lane> lanes) noexcept;

/** One lane alone, without vectors: the model's own per-sample loop, then `settle`. */
void run_lane_alone (const Lane& lane, bool useAvx) noexcept;
} // namespace vamba::dsp::hysteresis

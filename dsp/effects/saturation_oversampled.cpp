#include "dsp/effects/saturation_oversampled.h"

namespace vamba::dsp
{
namespace
{
    [[gnu::always_inline]] inline void run_model (hysteresis::HysteresisProcessing& model, float* data, int numSamples, const float* amounts) noexcept
    {
        if (amounts != nullptr)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                model.set_saturation (amounts[i]);
                data[i] = (float) model.process_sample ((double) data[i]);
            }
            return;
        }

        for (int i = 0; i < numSamples; ++i)
            data[i] = (float) model.process_sample ((double) data[i]);
    }

    [[gnu::always_inline]] inline void run_block (SaturationOversampler& oversampling,
                                                  hysteresis::HysteresisProcessing& model,
                                                  float* data,
                                                  int numSamples,
                                                  const float* amounts) noexcept
    {
        run_model (model, oversampling.up (data, numSamples), 2 * numSamples, amounts);
        model.settle();
        oversampling.down (data, numSamples);
    }

    void run_block_default (SaturationOversampler& oversampling, hysteresis::HysteresisProcessing& model, float* data, int numSamples, const float* amounts) noexcept
    {
        run_block (oversampling, model, data, numSamples, amounts);
    }

    // AVX only (no FMA): fused multiply-adds would round differently from the default build.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    [[gnu::target ("avx")]]
#endif
    void run_block_avx (SaturationOversampler& oversampling, hysteresis::HysteresisProcessing& model, float* data, int numSamples, const float* amounts) noexcept
    {
        run_block (oversampling, model, data, numSamples, amounts);
    }
} // namespace

void process_oversampled (SaturationOversampler& oversampling,
                          hysteresis::HysteresisProcessing& model,
                          float* data,
                          int numSamples,
                          const float* amounts,
                          bool useAvx) noexcept
{
    if (useAvx)
        run_block_avx (oversampling, model, data, numSamples, amounts);
    else
        run_block_default (oversampling, model, data, numSamples, amounts);
}
} // namespace vamba::dsp

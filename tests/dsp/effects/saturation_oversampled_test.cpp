/*
 * Drives process_oversampled with a SaturationOversampler and a HysteresisProcessing model. The
 * tests check that the scalar and AVX paths give identical samples and that silence stays silent.
 * Core pairs one oversampler with one model for a chosen path, with the model set to 96 kHz, twice
 * the 48 kHz the input is built at. Each call processes blockSize samples, matching the size
 * passed to prepare. A block either uses a single steady amount or follows a per-sample list of
 * amounts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/effects/saturation_oversampled.h"
#include "platform/avx_support.h"

namespace saturation_oversampled_test
{
using vamba::dsp::SaturationOversampler;
using vamba::dsp::hysteresis::HysteresisProcessing;

constexpr int blockSize = 128;

/** An oversampler and a model at 96 kHz, as the saturation holds them at 48 kHz. */
struct Core
{
    explicit Core (bool avx)
        : useAvx (avx)
    {
        // Prepared for exactly blockSize, the length every process call passes.
        oversampling.prepare (blockSize);
        model.set_sample_rate (96000.0);
    }

    /** One block at a steady amount, or gliding through `amounts` (one per oversampled sample). */
    void process (float* data, float amount, const float* amounts = nullptr)
    {
        // With a list of amounts, set_saturation is skipped and the list drives the model, one
        // value per oversampled sample.
        if (amounts == nullptr)
            model.set_saturation (amount);
        vamba::dsp::process_oversampled (oversampling, model, data, blockSize, amounts, useAvx);
    }

    bool useAvx;
    SaturationOversampler oversampling;
    HysteresisProcessing model;
};

TEST (SaturationOversampled, BothEncodingsGiveTheSameSamples)
{
    // Without AVX the second path cannot run, so there is nothing to compare.
    if (! vamba::avx_acceleration_available())
        GTEST_SKIP() << "no AVX here";

    Core plain { false }, avx { true };
    std::vector<float> glide (2 * blockSize);
    for (size_t i = 0; i < glide.size(); ++i)
        glide[i] = 0.2f + 0.6f * (float) i / (float) glide.size();

    std::vector<float> a (blockSize), b (blockSize);
    for (int block = 0; block < 64; ++block)
    {
        // A decaying low tone over the bias, with a glide of the amount in one block.
        for (int n = 0; n < blockSize; ++n)
        {
            const auto t = (double) (block * blockSize + n) / 48000.0;
            // a and b get the same input: a small 0.01 offset plus a 90 Hz tone decaying as exp
            // (-8 t).
            a[(size_t) n] = b[(size_t) n] = (float) (0.01 + 1.2 * std::exp (-8.0 * t) * std::sin (2.0 * std::numbers::pi * 90.0 * t));
        }
        // Only block 20 glides, from 0.2 up to about 0.798 (0.2 + 0.6 * 255 / 256). This joins the
        // steady 0.2 before it to the 0.8 after it.
        const auto* amounts = block == 20 ? glide.data() : nullptr;
        const auto amount = block < 20 ? 0.2f : 0.8f;
        plain.process (a.data(), amount, amounts);
        avx.process (b.data(), amount, amounts);
        for (int n = 0; n < blockSize; ++n)
            ASSERT_EQ (a[(size_t) n], b[(size_t) n]) << "block " << block << ", sample " << n;
    }
}

TEST (SaturationOversampled, SilenceStaysSilent)
{
    // Where AVX is missing, the second case runs the scalar path again.
    for (bool avx : { false, vamba::avx_acceleration_available() })
    {
        Core core { avx };
        std::vector<float> data (blockSize, 0.0f);
        for (int block = 0; block < 8; ++block)
        {
            core.process (data.data(), 0.5f);
            for (auto y : data)
                ASSERT_EQ (y, 0.0f) << avx;
        }
    }
}
} // namespace saturation_oversampled_test

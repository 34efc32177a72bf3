#pragma once

#include "dsp/effects/send_reverb.h"
#include "dsp/params/reverb_params.h"
#include "framework/param_holder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace vamba::test
{
/** A send reverb with its own parameters and a stereo send bus, run block by block as the mixer
    runs it. Prepared with the pinned seed, two rigs build the same network, so their renders differ
    only by what the test changed. */
struct SendReverbRig
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 480;

    static std::uint32_t pinned_seed() { return 20240611u; }

    chowdsp::ParamHolder root;
    dsp::ReverbParams params { &root };
    std::unique_ptr<dsp::ReverbSend> reverb = std::make_unique<dsp::ReverbSend> (params);
    std::array<std::vector<float>, 2> bus { std::vector<float> (blockSize), std::vector<float> (blockSize) };

    void prepare (bool pinned = true)
    {
        if (pinned)
            reverb->set_seed_source (&pinned_seed);
        reverb->prepareSendEffect (sampleRate, blockSize);
    }

    void set_sync (bool on) { params.predelay_sync->setValueNotifyingHost (on ? 1.0f : 0.0f); }

    /** One block: the bus holds `left` and `right` (silence when null); has_input as a send would set it. */
    void process (const float* left, const float* right, bool hasInput, double tempo = 120.0)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            bus[0][(size_t) n] = left != nullptr ? left[n] : 0.0f;
            bus[1][(size_t) n] = right != nullptr ? right[n] : 0.0f;
        }
        float* channels[2] { bus[0].data(), bus[1].data() };
        reverb->has_input = hasInput;
        reverb->send_bus = chowdsp::BufferView<float> { channels, 2, blockSize };
        reverb->processSendEffect (reverb->send_bus, tempo);
    }

    /** The response to a unit impulse on the left send at sample 0, `numBlocks` long, per channel. */
    std::array<std::vector<float>, 2> impulse_response (int numBlocks, double tempo = 120.0)
    {
        std::array<std::vector<float>, 2> out;
        std::vector<float> impulse (blockSize, 0.0f);
        impulse[0] = 1.0f;
        for (int b = 0; b < numBlocks; ++b)
        {
            process (b == 0 ? impulse.data() : nullptr, nullptr, b == 0, tempo);
            for (int ch = 0; ch < 2; ++ch)
                out[(size_t) ch].insert (out[(size_t) ch].end(), bus[(size_t) ch].begin(), bus[(size_t) ch].end());
        }
        return out;
    }
};
} // namespace vamba::test

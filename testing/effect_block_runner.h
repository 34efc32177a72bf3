#pragma once

#include "dsp/effects/voice_effect.h"
#include "framework/float_parameter.h"
#include "testing/test_signals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

/** Runs effects the way their owners do: whole signals cut into blocks, each block in place with
    a scratch arena that the owner empties after the block. */
namespace vamba::test
{
using Signal = std::vector<float>;
using Channels = std::vector<Signal>;

class EffectBlockRunner
{
public:
    explicit EffectBlockRunner (size_t scratchBytes = 1 << 16) : scratch (scratchBytes) {}

    /** One block of up to two channels of `channels` from `offset`, `numSamples` long. */
    void processBlock (vamba::dsp::VoiceEffect& effect, Channels& channels, int offset, int numSamples)
    {
        float* pointers[2] = {};
        for (size_t ch = 0; ch < channels.size(); ++ch)
            pointers[ch] = channels[ch].data() + offset;
        const chowdsp::BufferView<float> block { pointers, (int) channels.size(), numSamples };
        effect.processBlock (block, vamba::dsp::VoiceEffect::ScratchArena { scratch });
        scratch.clear();
    }

    /** The whole of `channels` (all of one length), in blocks of `blockSize`. */
    void process (vamba::dsp::VoiceEffect& effect, Channels& channels, int blockSize)
    {
        const auto length = (int) channels.front().size();
        for (int offset = 0; offset < length; offset += blockSize)
            processBlock (effect, channels, offset, std::min (blockSize, length - offset));
    }

    /** A mono signal, in blocks of `blockSize`. */
    Signal process (vamba::dsp::VoiceEffect& effect, Signal signal, int blockSize)
    {
        Channels channels { std::move (signal) };
        process (effect, channels, blockSize);
        return std::move (channels.front());
    }

    chowdsp::ArenaAllocator<std::vector<std::byte>> scratch;
};

/** Ten seconds of loud noise with a full-scale-times-four impulse every 0.37 s: what an effect
    must survive without going non-finite or running away. */
inline Signal stress_signal (double sampleRate)
{
    auto signal = noise ((int) (10.0 * sampleRate), 2.0f);
    for (size_t n = 0; n < signal.size(); n += (size_t) (0.37 * sampleRate))
        signal[n] = (n / 2) % 2 == 0 ? 4.0f : -4.0f;
    return signal;
}

/** Gain in dB at `frequency` between the input and output of a steady sine: both Hann-windowed
    over their last `measureSamples`, compared at exactly that frequency. */
inline double gain_db_at (const Signal& input, const Signal& output, double frequency, double sampleRate, int measureSamples)
{
    const auto w = 2.0 * std::numbers::pi * frequency / sampleRate;
    const auto start = (int) input.size() - measureSamples;
    std::complex<double> in {}, out {};
    for (int m = 0; m < measureSamples; ++m)
    {
        const auto n = start + m;
        const auto window = 0.5 - 0.5 * std::cos (2.0 * std::numbers::pi * m / measureSamples);
        const auto bin = std::polar (window, -w * n);
        in += (double) input[(size_t) n] * bin;
        out += (double) output[(size_t) n] * bin;
    }
    return 20.0 * std::log10 (std::abs (out) / std::abs (in));
}

/** Steady-state gain in dB of a mono effect at `frequency`, for a sine of `amplitude`. */
inline double effect_gain_db (vamba::dsp::VoiceEffect& effect, double frequency, double sampleRate, float amplitude = 0.5f)
{
    const auto input = sine ((int) (1.5 * sampleRate), frequency, sampleRate, amplitude);
    EffectBlockRunner runner;
    const auto output = runner.process (effect, input, 256);
    return gain_db_at (input, output, frequency, sampleRate, (int) (0.5 * sampleRate));
}
} // namespace vamba::test

#pragma once

#include <samplerate.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace chowdsp
{
namespace ResamplingTypes
{
/** One channel of libsamplerate conversion with the converter `ConverterType`
    (SRC_LINEAR = 4: linear interpolation between neighbouring input samples).
    The ratio is output rate / input rate: n inputs give about n * ratio outputs. The converter
    keeps its position between calls, so the counts of successive calls carry their fractions;
    end of input is never signalled, the stream just goes on.

    Every call goes through a staging row laid out as [last consumed sample | unconsumed samples of
    earlier calls | this call's input], for two habits of libsamplerate's linear converter:
    - it may leave the last input sample or two unconsumed (it has not yet stepped past them); fed
      again first in the next call, they keep the stream whole, where dropping them would lose
      about a sample per block and slip the output behind the host;
    - handed a single input sample, it reads the sample before the start of its input where it
      means the last consumed one; the slot in front holds exactly that, so the read stays in our
      memory and yields the right value. */
template <std::size_t ConverterType = SRC_LINEAR>
class SRCResampler
{
public:
    /** libsamplerate's own ratio limits are 1/256 .. 256; the repitched voices never leave these. */
    static constexpr float minRatio = 0.01f;
    static constexpr float maxRatio = 100.0f;

    /** Unconsumed samples carried to the next call: the converter leaves at most a couple. */
    static constexpr int maxPending = 16;

    SRCResampler() = default;
    ~SRCResampler() { release(); }

    SRCResampler (const SRCResampler&) = delete;
    SRCResampler& operator= (const SRCResampler&) = delete;

    /** Creates the converter state and a staging row for `maxInputSize` samples per call, and sets
        the ratio. Allocates: not for the audio thread. The sample rate does not change a ratio
        converter's work; it is kept for callers. */
    void prepare (float sampleRate, float startRatio, int maxInputSize)
    {
        release();
        rate = sampleRate;
        int error = 0;
        state = src_new ((int) ConverterType, 1, &error);
        staging.assign ((std::size_t) (1 + maxPending + std::max (maxInputSize, 1)), 0.0f);
        setResampleRatio (startRatio);
        clearHistory();
    }

    /** Forgets the stream's history; the ratio stays as set. */
    void reset() noexcept
    {
        if (state == nullptr)
            return;
        src_reset (state);
        src_set_ratio (state, (double) ratio);
        clearHistory();
    }

    /** Output rate / input rate, limited to 0.01 .. 100. Takes effect at once, without a glide. */
    void setResampleRatio (float newRatio) noexcept
    {
        ratio = std::clamp (newRatio, minRatio, maxRatio);
        if (state != nullptr)
            src_set_ratio (state, (double) ratio);
    }

    float getResampleRatio() const noexcept { return ratio; }
    float getSampleRate() const noexcept { return rate; }

    /** Converts `numInput` samples (after any left over from earlier calls) into at most
        `maxOutput`; returns how many were produced. */
    int process (const float* input, int numInput, float* output, int maxOutput) noexcept
    {
        if (state == nullptr || maxOutput <= 0)
            return 0;

        auto* row = staging.data() + 1; // row[-1] is the last consumed sample
        const int room = (int) staging.size() - 1 - pending;
        numInput = std::clamp (numInput, 0, room);
        std::copy (input, input + numInput, row + pending);
        const int total = pending + numInput;
        if (total == 0)
            return 0;
        if (freshStream)
            row[-1] = row[0]; // a fresh stream starts from its first sample, as the converter does

        SRC_DATA data {};
        data.data_in = row;
        data.data_out = output;
        data.input_frames = total;
        data.output_frames = maxOutput;
        data.end_of_input = 0;
        data.src_ratio = (double) ratio;
        if (src_process (state, &data) != 0)
            return 0;

        const int used = (int) data.input_frames_used;
        if (used > 0)
        {
            row[-1] = row[used - 1];
            freshStream = false;
        }
        pending = std::min (total - used, maxPending);
        std::copy (row + used, row + used + pending, row);
        return (int) data.output_frames_gen;
    }

private:
    void clearHistory() noexcept
    {
        pending = 0;
        freshStream = true;
        std::fill (staging.begin(), staging.end(), 0.0f);
    }

    void release() noexcept
    {
        if (state != nullptr)
            state = src_delete (state);
    }

    SRC_STATE* state = nullptr;
    std::vector<float> staging;
    int pending = 0;
    bool freshStream = true;
    float ratio = 1.0f;
    float rate = 48000.0f;
};
} // namespace ResamplingTypes
} // namespace chowdsp

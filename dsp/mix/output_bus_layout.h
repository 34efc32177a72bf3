#pragma once

#include "dsp/kit/buffers/buffer_view.h"
#include "dsp/params/voice_mixer_params.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace vamba::dsp
{
/** "Main" and the sixteen further outputs, one for each bus a strip can choose. */
inline constexpr int num_output_buses = VoiceMixerParams::num_buses;
inline constexpr int num_further_outputs = num_output_buses - 1;

/** Where each output bus sits in the block's buffer: a bus's channels follow those of every bus
    before it, and a disabled bus has none. Sampled once per block. */
struct OutputBusLayout
{
    int bus_count = 1;
    std::array<int, num_output_buses> first_channel {};
    std::array<int, num_output_buses> num_channels {};

    /** Reads the processor's current bus layout; no allocation, no lock. */
    static OutputBusLayout of (const juce::AudioProcessor& processor) noexcept;

    /** The channels of bus `bus` in `buffer` (none when the bus or the buffer lacks them). */
    chowdsp::BufferView<float> channels (juce::AudioBuffer<float>& buffer, int bus) const noexcept;
};
} // namespace vamba::dsp

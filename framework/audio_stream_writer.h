#pragma once

#include <memory>

#include <juce_audio_formats/juce_audio_formats.h>

namespace chowdsp
{
/** Writes every sample of every channel into `stream` in `format` at the format's deepest bit
    depth and completes it; the writer takes the stream over. `file` only names the target in the
    log line of a failure. Returns false when no writer could be made or a write failed. */
bool write_audio_to_stream (juce::AudioFormat& format,
                            std::unique_ptr<juce::OutputStream> stream,
                            const juce::AudioBuffer<float>& buffer,
                            double sampleRate,
                            const juce::File& file);
} // namespace chowdsp

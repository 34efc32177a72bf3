/*
 * Writes a float buffer to a stream through a writer made by the given format. The writer is set
 * up with the buffer's channel count and the last bit depth the format lists. It takes ownership
 * of the stream, writes all samples, and is destroyed to finish the output. Each failure logs the
 * file's path.
 */
#include "framework/audio_stream_writer.h"

#include "framework/audio_file_save_load_helper.h"
#include "platform/log.h"

namespace chowdsp
{
bool write_audio_to_stream (juce::AudioFormat& format,
                            std::unique_ptr<juce::OutputStream> stream,
                            const juce::AudioBuffer<float>& buffer,
                            double sampleRate,
                            const juce::File& file)
{
    AudioFileSaveLoadHelper::AudioFileWriterParams params;
    params.sampleRate = sampleRate;
    params.numChannels = buffer.getNumChannels();
    // `bitsPerSample` starts at 0, so this branch always runs.
    if (params.bitsPerSample == 0)
        params.bitsPerSample = format.getPossibleBitDepths().getLast();

    // On success the writer owns the stream; on failure the stream is still ours.
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(),
                                                                             params.sampleRate,
                                                                             (unsigned int) params.numChannels,
                                                                             params.bitsPerSample,
                                                                             params.metadata,
                                                                             params.qualityOptionIndex));
    if (writer == nullptr)
    {
        chowdsp::log ("Unable to create audio format writer for file {}", file.getFullPathName());
        return false;
    }
    // Ownership passes only once a writer exists; on the failure above, the unique_ptr still
    // deletes the stream on return.
    stream.release();

    // Writes from sample 0 through every sample. On failure the writer is destroyed on return,
    // closing the stream.
    if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
    {
        chowdsp::log ("Unable to write audio to file {}", file.getFullPathName());
        return false;
    }

    // Destroying the writer completes the header and closes the stream.
    writer.reset();
    return true;
}
} // namespace chowdsp

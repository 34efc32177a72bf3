#include "framework/audio_file_save_load_helper.h"

#include "platform/log.h"

namespace chowdsp
{
AudioFileSaveLoadHelper::AudioFileSaveLoadHelper()
{
    formatManager.registerFormat (new juce::WavAudioFormat(), true);
    formatManager.registerFormat (new juce::AiffAudioFormat(), false);
    formatManager.registerFormat (new juce::FlacAudioFormat(), false);
    formatManager.registerFormat (new juce::OggVorbisAudioFormat(), false);
    // The platform's own audio-file service (CoreAudio) exists only on Apple systems.
#if JUCE_MAC || JUCE_IOS
    formatManager.registerFormat (new juce::CoreAudioFormat(), false);
#endif
}

AudioFileSaveLoadHelper::~AudioFileSaveLoadHelper()
{
    formatManager.clearFormats();
}

bool AudioFileSaveLoadHelper::saveBufferToFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    AudioFileWriterParams params;
    params.sampleRate = sampleRate;
    params.numChannels = buffer.getNumChannels();

    auto* format = formatManager.findFormatForFileExtension (file.getFileExtension());
    if (format == nullptr)
    {
        chowdsp::log ("Unable to determine audio format for file {}", file.getFullPathName());
        return false;
    }

    auto stream = std::make_unique<juce::FileOutputStream> (file, 16384);
    // The stream appends to an existing file; rewind and cut it so the file holds only the new audio.
    if (! stream->openedOk() || ! stream->setPosition (0) || stream->truncate().failed())
    {
        chowdsp::log ("Unable to open file for writing {}", file.getFullPathName());
        return false;
    }

    if (params.bitsPerSample == 0)
        params.bitsPerSample = format->getPossibleBitDepths().getLast();

    // On success the writer owns the stream; on failure the stream is still ours.
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(),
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
    stream.release();

    if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
    {
        chowdsp::log ("Unable to write audio to file {}", file.getFullPathName());
        return false;
    }

    // Destroying the writer completes the header and closes the file.
    writer.reset();
    return true;
}
} // namespace chowdsp

#include "framework/audio_file_save_load_helper.h"

#include "framework/audio_stream_writer.h"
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
    return write_audio_to_stream (*format, std::move (stream), buffer, sampleRate, file);
}
} // namespace chowdsp

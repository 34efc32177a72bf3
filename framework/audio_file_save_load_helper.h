#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace chowdsp
{
/** Writes audio buffers to files in the format their extension names (WAV, AIFF, FLAC, Ogg-Vorbis). */
class AudioFileSaveLoadHelper
{
public:
    /** Settings of one write. Bits per sample 0 means the deepest depth the format offers. */
    struct AudioFileWriterParams
    {
        double sampleRate = 48000.0;
        int numChannels = 1;
        int bitsPerSample = 0;
        juce::StringPairArray metadata;
        int qualityOptionIndex = 0;
    };

    /** Registers the formats, WAV first (the default format). */
    AudioFileSaveLoadHelper();
    ~AudioFileSaveLoadHelper();

    /** Writes every sample of every channel to the file, replacing whatever the file held.
        Returns false (and logs why) when no format claims the extension or the file cannot be written.
        Message thread. */
    bool saveBufferToFile (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate);

    juce::AudioFormatManager formatManager;

private:
    JUCE_DECLARE_NON_COPYABLE (AudioFileSaveLoadHelper)
};
} // namespace chowdsp

/*
 * Tests chowdsp::AudioFileSaveLoadHelper in two parts. Its format manager lists WAV, AIFF, FLAC
 * and Ogg-Vorbis, with WAV as the default. saveBufferToFile writes a 32-bit float file that reads
 * back sample for sample and fully replaces an existing file, and it returns false for an unknown
 * extension or a folder that does not exist. Each test works in a scratch folder under the user's
 * home directory, which SetUp creates and TearDown deletes with everything in it.
 */
#include "framework/audio_file_save_load_helper.h"

#include <gtest/gtest.h>

namespace audio_file_helper_test
{
juce::File tempFile (const juce::String& name)
{
    // With an empty name, getChildFile yields the scratch folder itself, which SetUp and TearDown
    // rely on.
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("vamba-audio-file-helper").getChildFile (name);
}

juce::AudioBuffer<float> rampBuffer (int numChannels, int numSamples, float scale)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample (ch, n, scale * (float) (n - numSamples / 2) / (float) numSamples * (float) (ch + 1) + 1.0e-7f * (float) n);
    return buffer;
}

struct ReadBack
{
    double sampleRate = 0.0;
    int numChannels = 0;
    unsigned int bitsPerSample = 0;
    bool floatingPoint = false;
    juce::AudioBuffer<float> samples;
};

ReadBack readBack (const juce::File& file)
{
    juce::AudioFormatManager manager;
    manager.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (file));
    ReadBack result;
    // An unreadable file gives a ReadBack with zero channels, rate and samples, so the checks that
    // follow fail instead of crashing.
    if (reader == nullptr)
        return result;
    result.sampleRate = reader->sampleRate;
    result.numChannels = (int) reader->numChannels;
    result.bitsPerSample = reader->bitsPerSample;
    result.floatingPoint = reader->usesFloatingPointData;
    result.samples.setSize (result.numChannels, (int) reader->lengthInSamples);
    // Reads the whole file into the buffer, filling the left and right channels from the file's
    // channels.
    reader->read (&result.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    return result;
}

class AudioFileHelper : public testing::Test
{
protected:
    void SetUp() override { tempFile ({}).createDirectory(); }
    void TearDown() override { tempFile ({}).deleteRecursively(); }

    chowdsp::AudioFileSaveLoadHelper helper;
};

TEST_F (AudioFileHelper, RegistersTheFormatsWavFirst)
{
    const juce::StringArray expected { "WAV file", "AIFF file", "FLAC file", "Ogg-Vorbis file" };
    ASSERT_EQ (helper.formatManager.getNumKnownFormats(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (helper.formatManager.getKnownFormat (i)->getFormatName(), expected[i]);
    EXPECT_EQ (helper.formatManager.getDefaultFormat()->getFormatName(), "WAV file");
}

TEST_F (AudioFileHelper, WritesA32BitFloatWavHoldingExactlyTheBuffer)
{
    const auto file = tempFile ("voice.wav");
    const auto buffer = rampBuffer (2, 1000, 1.5f);

    ASSERT_TRUE (helper.saveBufferToFile (file, buffer, 48000.0));

    const auto result = readBack (file);
    EXPECT_EQ (result.sampleRate, 48000.0);
    EXPECT_EQ (result.numChannels, 2);
    EXPECT_EQ (result.bitsPerSample, 32u);
    EXPECT_TRUE (result.floatingPoint);
    ASSERT_EQ (result.samples.getNumSamples(), 1000);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < 1000; ++n)
            ASSERT_EQ (result.samples.getSample (ch, n), buffer.getSample (ch, n)) << ch << " " << n;
}

TEST_F (AudioFileHelper, ReplacesAnExistingFile)
{
    const auto file = tempFile ("again.wav");
    ASSERT_TRUE (helper.saveBufferToFile (file, rampBuffer (2, 5000, 0.5f), 48000.0));

    const auto second = rampBuffer (1, 300, -0.25f);
    ASSERT_TRUE (helper.saveBufferToFile (file, second, 44100.0));

    const auto result = readBack (file);
    EXPECT_EQ (result.sampleRate, 44100.0);
    EXPECT_EQ (result.numChannels, 1);
    ASSERT_EQ (result.samples.getNumSamples(), 300);
    for (int n = 0; n < 300; ++n)
        ASSERT_EQ (result.samples.getSample (0, n), second.getSample (0, n)) << n;

    // Byte for byte the size of the same audio written to a fresh file: nothing of the first write is left.
    const auto fresh = tempFile ("fresh.wav");
    ASSERT_TRUE (helper.saveBufferToFile (fresh, second, 44100.0));
    // Equal sizes show that the longer first write left nothing behind in the file.
    EXPECT_EQ (file.getSize(), fresh.getSize());
}

TEST_F (AudioFileHelper, RefusesAnExtensionNoFormatClaims)
{
    const auto file = tempFile ("voice.xyz");
    EXPECT_FALSE (helper.saveBufferToFile (file, rampBuffer (1, 100, 1.0f), 48000.0));
    // A refused extension must not leave even an empty file behind.
    EXPECT_FALSE (file.exists());
}

TEST_F (AudioFileHelper, ReportsAFileThatCannotBeOpened)
{
    // The parent folder "missing-folder" is never created, so the file cannot be opened.
    const auto file = tempFile ("missing-folder").getChildFile ("voice.wav");
    EXPECT_FALSE (helper.saveBufferToFile (file, rampBuffer (1, 100, 1.0f), 48000.0));
}
} // namespace audio_file_helper_test

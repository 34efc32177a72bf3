// Renders the dense kit (all eighteen voices on every sixteenth at 120 BPM, 48 kHz) through the
// instrument to a 32-bit float WAV file, and compares two such files sample by sample: a change
// meant to leave the sound as it was shows here by how far it moved it.
//
//   dense_kit_render render <file.wav> [seconds=8] [block size=512] [max]
//                                        "max" sets every effect amount to its maximum
//   dense_kit_render compare <a.wav> <b.wav>
//                                        the largest difference of any sample, the peak, and
//                                        where the largest difference lies
//
// It runs in a temporary home of its own, so it never reads or writes a person's files.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include "testing/dense_kit_rig.h"
#include "testing/isolated_home.h"

namespace
{
int render (const juce::File& target, double seconds, int blockSize, bool effectsAtMaximum)
{
    const vamba::test::IsolatedHome home { "vamba-dense-kit" };
    vamba::test::DenseKitRig rig { blockSize };
    if (effectsAtMaximum)
        rig.maximiseEffectAmounts();

    const auto numBlocks = (int) std::ceil (seconds * vamba::test::DenseKitRig::sampleRate / blockSize);
    juce::AudioBuffer<float> output { 2, numBlocks * blockSize };
    for (int b = 0; b < numBlocks; ++b)
    {
        rig.addSixteenthHits();
        rig.runBlock();
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, b * blockSize, rig.buffer, ch, 0, blockSize);
    }

    target.deleteFile();
    std::unique_ptr<juce::OutputStream> stream = target.createOutputStream();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer {
        wav.createWriterFor (stream.get(), vamba::test::DenseKitRig::sampleRate, 2, 32, {}, 0)
    };
    if (writer == nullptr)
    {
        std::cerr << "Can't write " << target.getFullPathName() << "\n";
        return 1;
    }
    stream.release(); // the writer owns it now
    writer->writeFromAudioSampleBuffer (output, 0, output.getNumSamples());
    return 0;
}

std::unique_ptr<juce::AudioBuffer<float>> read (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader { wav.createReaderFor (file.createInputStream().release(), true) };
    if (reader == nullptr)
        return nullptr;
    auto buffer = std::make_unique<juce::AudioBuffer<float>> ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (buffer.get(), 0, buffer->getNumSamples(), 0, true, true);
    return buffer;
}

int compare (const juce::File& first, const juce::File& second)
{
    const auto a = read (first), b = read (second);
    if (a == nullptr || b == nullptr)
    {
        std::cerr << "Can't read both files\n";
        return 1;
    }
    if (a->getNumChannels() != b->getNumChannels() || a->getNumSamples() != b->getNumSamples())
    {
        std::cerr << "The files differ in shape\n";
        return 1;
    }

    float largest = 0.0f, peak = 0.0f;
    int where = 0, channel = 0;
    for (int ch = 0; ch < a->getNumChannels(); ++ch)
        for (int n = 0; n < a->getNumSamples(); ++n)
        {
            const auto x = a->getSample (ch, n), y = b->getSample (ch, n);
            peak = std::max ({ peak, std::abs (x), std::abs (y) });
            const auto difference = std::abs (x - y);
            if (! (difference <= largest)) // a NaN on one side counts as the largest
            {
                largest = difference;
                where = n;
                channel = ch;
            }
        }

    std::cout << fmt::format ("largest difference {:.3e} ({:.1f} dB below the peak {:.4f}) at sample {} of channel {}\n",
                              largest,
                              largest > 0.0f ? 20.0 * std::log10 (peak / largest) : INFINITY,
                              peak,
                              where,
                              channel);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "render" && argc >= 3)
    {
        const auto seconds = argc > 3 ? std::atof (argv[3]) : 8.0;
        const auto blockSize = argc > 4 ? std::atoi (argv[4]) : 512;
        const auto atMaximum = argc > 5 && std::string (argv[5]) == "max";
        if (seconds <= 0.0 || blockSize <= 0)
        {
            std::cerr << "The length and the block size must be positive\n";
            return 2;
        }
        return render (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]), seconds, blockSize, atMaximum);
    }
    if (command == "compare" && argc == 4)
        return compare (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]),
                        juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));

    std::cerr << "dense_kit_render render <file.wav> [seconds] [block size] [max]\n"
                 "dense_kit_render compare <a.wav> <b.wav>\n";
    return 2;
}

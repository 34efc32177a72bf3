#pragma once

#include "dsp/mix/mixer.h"
#include "framework/parameter_listeners.h"
#include "testing/output_buses_processor.h"
#include "testing/test_voice.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace vamba::test
{
/** Eighteen test voices whose blocks the test writes, and a mixer on a processor's output layout,
    prepared at 48 kHz. A voice's block holds the constant `levels[v]`; a level of 0 is a silent
    voice. */
struct MixerRig
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 480;
    /** More blocks than the 50 ms pan and level glides take. */
    static constexpr int settleBlocks = 8;

    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<dsp::MixerParams> params = std::make_unique<dsp::MixerParams> (nullptr);
    chowdsp::ParameterListeners listeners { *params };
    std::atomic<bool> editorOpen { false };
    std::vector<std::unique_ptr<TestVoiceParams>> voiceParams;
    std::vector<std::unique_ptr<TestModelState>> models;
    std::vector<std::unique_ptr<TestVoice>> testVoices;
    dsp::Mixer::Voices voices {};
    std::vector<std::vector<float>> blocks;
    std::array<float, num_voices> levels {};
    std::unique_ptr<OutputBusesProcessor> processor;
    std::unique_ptr<dsp::Mixer> mixer;
    int maxBlock = blockSize;

    explicit MixerRig (int numBuses = dsp::num_output_buses, int maxBlockSize = blockSize) : maxBlock (maxBlockSize)
    {
        processor = std::make_unique<OutputBusesProcessor> (numBuses);
        for (size_t v = 0; v < num_voices; ++v)
        {
            voiceParams.push_back (std::make_unique<TestVoiceParams>());
            models.push_back (std::make_unique<TestModelState>());
            testVoices.push_back (std::make_unique<TestVoice> (*voiceParams[v], *models[v], nullptr, nullptr));
            testVoices[v]->sampleRate = sampleRate;
            voices[v] = testVoices[v].get();
            blocks.emplace_back ((size_t) maxBlockSize, 0.0f);
        }
        mixer = std::make_unique<dsp::Mixer> (*processor, *params, voices, listeners, editorOpen);
        mixer->prepare (sampleRate, maxBlockSize);
    }

    dsp::VoiceMixerParams& strip (size_t v) { return voiceParams[v]->mixer; }

    /** Voices, in order, with a constant block of `levels[v]`; a level of 0 is a silent voice. */
    void mix_voices (juce::AudioBuffer<float>& output, int numSamples)
    {
        mixer->begin_block (numSamples);
        for (size_t v = 0; v < num_voices; ++v)
        {
            std::fill (blocks[v].begin(), blocks[v].begin() + numSamples, levels[v]);
            voices[v]->blockView = chowdsp::BufferView<float> { blocks[v].data(), numSamples };
            mixer->mix_voice ((int) v, levels[v] != 0.0f, output);
        }
    }

    /** One block before the output stage, then the output stage. */
    juce::AudioBuffer<float> mixed_block (int numSamples = blockSize)
    {
        auto output = processor->make_buffer (numSamples);
        mix_voices (output, numSamples);
        auto mixed = output;
        mixer->end_block (output, 120.0);
        return mixed;
    }

    juce::AudioBuffer<float> settled_mix()
    {
        for (int b = 0; b < settleBlocks; ++b)
            mixed_block();
        return mixed_block();
    }
};
} // namespace vamba::test

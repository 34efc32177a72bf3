/*
 * Times one full mixer block with a chosen number of sounding voices. It builds one test voice per
 * mixer slot, each with its own parameters and model state, and hands their pointers to a Mixer
 * along with an output-bus processor. Each iteration then clears the output, opens the block,
 * mixes every slot in order and closes the block. Voices past the sounding count still go through
 * mix_voice, flagged as silent, so their handling is counted in the cost too.
 */
#include <benchmark/benchmark.h>

#include "dsp/mix/mixer.h"
#include "testing/output_buses_processor.h"
#include "testing/set_parameter.h"
#include "testing/test_voice.h"

#include <memory>
#include <vector>

namespace
{
using namespace vamba;
using namespace vamba::dsp;

constexpr int blockSize = 480;
constexpr double sampleRate = 48000.0;

/** One whole mix: `numSounding` voices with sends up, a third of them on "Bus 1", then the output
    stage with the meter running. Items are blocks. */
void BM_MixerFullBlock (benchmark::State& state)
{
    const auto numSounding = (size_t) state.range (0);
    const juce::ScopedJuceInitialiser_GUI gui;
    auto params = std::make_unique<MixerParams> (nullptr);
    chowdsp::ParameterListeners listeners { *params };
    std::atomic<bool> editorOpen { true };
    test::OutputBusesProcessor processor { num_output_buses };
    // Bus 1 is enabled so that the voices routed there have an output to reach.
    processor.enable_bus (1);

    std::vector<std::unique_ptr<test::TestVoiceParams>> voiceParams;
    std::vector<std::unique_ptr<test::TestModelState>> models;
    std::vector<std::unique_ptr<test::TestVoice>> voices;
    Mixer::Voices pointers {};
    std::vector<std::vector<float>> blocks;
    for (size_t v = 0; v < num_voices; ++v)
    {
        voiceParams.push_back (std::make_unique<test::TestVoiceParams>());
        models.push_back (std::make_unique<test::TestModelState>());
        voices.push_back (std::make_unique<test::TestVoice> (*voiceParams[v], *models[v], nullptr, nullptr));
        voices[v]->sampleRate = sampleRate;
        pointers[v] = voices[v].get();
        blocks.emplace_back ((size_t) blockSize, 0.0f);
        test::setParameter (*voiceParams[v]->mixer.sends.reverb_level, -12.0f);
        // Voices 0, 3, 6 and so on are sent to bus 1.
        if (v % 3 == 0)
            vamba::test::setParameter (*voiceParams[v]->mixer.bus, 1.0f);
    }

    Mixer mixer { processor, *params, pointers, listeners, editorOpen };
    mixer.prepare (sampleRate, blockSize);
    auto output = processor.make_buffer (blockSize);
    // A fixed seed makes each run feed the same noise sequence.
    juce::Random random { 7 };

    for (auto _ : state)
    {
        output.clear();
        mixer.begin_block (blockSize);
        for (size_t v = 0; v < num_voices; ++v)
        {
            const bool sounding = v < numSounding;
            // Sounding voices get fresh noise in [-0.1, 0.1) every block; silent ones keep the
            // zeros their blocks were created with.
            if (sounding)
                for (auto& x : blocks[v])
                    x = random.nextFloat() * 0.2f - 0.1f;
            // Each voice exposes its block through blockView before the mixer is given that
            // voice's index.
            voices[v]->blockView = chowdsp::BufferView<float> { blocks[v].data(), blockSize };
            mixer.mix_voice ((int) v, sounding, output);
        }
        mixer.end_block (output, 120.0);
        benchmark::DoNotOptimize (output.getReadPointer (0));
    }
    // One item per iteration, so the reported rate reads as blocks per second.
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_MixerFullBlock)->Arg (0)->Arg (4)->Arg (18);
} // namespace

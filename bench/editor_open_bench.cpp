#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "instrument/processor.h"
#include "testing/isolated_home.h"

namespace
{
// The processor writes logs and settings below HOME and the XDG folders: keep them out of the user's own.
const vamba::test::IsolatedHome temporaryHome { "vamba-bench-editor" };

/** Opens and closes the editor as the standalone window does, at the default scale 0.633: the
    context with its waveform arena and eighteen voice copies, the skins, fonts and every section.
    "open_ms" is the opening alone (target: under 150 ms on one core), the iteration time both;
    "first_open_ms" is the process's first opening, which also loads the typefaces and maps the
    memory for the first time, as a user's first opening does. */
void EditorOpenAndClose (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    double openMs = 0.0;
    double firstOpenMs = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditorIfNeeded() };
        const auto thisOpenMs = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        if (openMs == 0.0)
            firstOpenMs = thisOpenMs;
        openMs += thisOpenMs;
        benchmark::DoNotOptimize (editor.get());

        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
    state.counters["open_ms"] = benchmark::Counter (openMs / (double) state.iterations());
    state.counters["first_open_ms"] = benchmark::Counter (firstOpenMs);
    processor.releaseResources();
}
BENCHMARK (EditorOpenAndClose)->Unit (benchmark::kMillisecond)->Iterations (10);
} // namespace

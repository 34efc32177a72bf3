#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "gui/context/context.h"
#include "gui/editor/rescaled_editor.h"
#include "gui/editor/vamba_editor.h"
#include "gui/sections/calibration/calibration_pages.h"
#include "gui/sections/calibration/calibration_section.h"
#include "instrument/processor.h"
#include "testing/isolated_home.h"

namespace
{
const vamba::test::IsolatedHome temporaryHome { "vamba-bench-calibration" };

using Editor = vamba::gui::Rescaled_Editor<vamba::gui::Vamba_Editor>;

/** What a page change costs the message thread at scale 1: the rebuild of the kicks' effects page
    (the largest: six groups, eighteen knobs, all unbound, rebound, relabelled and laid out) after
    another voice's page, then its first paint. "rebuild_ms" is the rebuild alone, "paint_ms" the
    section drawn at scale 1; the iteration time is both. Both must stay within a few milliseconds. */
void CalibrationPageRebuild (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> wrapper { processor.createEditorIfNeeded() };
    auto& editor = dynamic_cast<Editor&> (*wrapper);
    auto& context = editor.root_editor.context;
    auto& section = *editor.root_editor.calibration_section;
    auto& edit_voice = processor.getState().nonParams.edit_voice;

    edit_voice = vamba::Voice::Snare_A;
    vamba::gui::toggle_voice_calibration_page (context, vamba::gui::calibration_page::voice_effects);

    double rebuild_ms = 0.0;
    double paint_ms = 0.0;
    bool kick = true;
    for (auto _ : state)
    {
        // Changing the edited voice rebuilds the open page, as a click on another pad does.
        const auto start = std::chrono::steady_clock::now();
        edit_voice = kick ? vamba::Voice::Kick_A : vamba::Voice::Snare_A;
        const auto rebuilt = std::chrono::steady_clock::now();
        const auto image = section.createComponentSnapshot (section.getLocalBounds(), true, 1.0f);
        const auto painted = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (image.getWidth());

        rebuild_ms += std::chrono::duration<double, std::milli> (rebuilt - start).count();
        paint_ms += std::chrono::duration<double, std::milli> (painted - rebuilt).count();
        kick = ! kick;
    }
    state.counters["rebuild_ms"] = benchmark::Counter (rebuild_ms / static_cast<double> (state.iterations()));
    state.counters["paint_ms"] = benchmark::Counter (paint_ms / static_cast<double> (state.iterations()));

    processor.editorBeingDeleted (wrapper.get());
    wrapper.reset();
    processor.releaseResources();
}
BENCHMARK (CalibrationPageRebuild)->Unit (benchmark::kMillisecond)->Iterations (200);
} // namespace

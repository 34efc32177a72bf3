#include <benchmark/benchmark.h>

#include <memory>

#include "gui/editor/rescaled_editor.h"
#include "gui/editor/vamba_editor.h"
#include "gui/sections/pads/pad.h"
#include "gui/sections/pads/pads_section.h"
#include "instrument/processor.h"
#include "testing/isolated_home.h"
#include "testing/waveform_previews.h"

namespace
{
// The processor writes logs and settings below HOME and the XDG folders: keep them out of the user's own.
const vamba::test::IsolatedHome temporaryHome { "vamba-bench-pads" };

using Editor = vamba::gui::Rescaled_Editor<vamba::gui::Vamba_Editor>;

vamba::gui::Pads_Section* pads_of (vamba::gui::Vamba_Editor& root)
{
    for (auto* child : root.getChildren())
        if (auto* pads = dynamic_cast<vamba::gui::Pads_Section*> (child))
            return pads;
    return nullptr;
}

enum class Painted
{
    editor,
    pads_only,
};

/** One repaint of the whole editor window at the default scale 0.633 (1153 x 695 pixels), with
    the eighteen pads and their waveform previews drawn, or of the pads' part alone at that scale
    (their share of it); `lit` lights every pad (thick outlines). */
void repaint (benchmark::State& state, Painted painted, bool lit)
{
    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    {
        std::unique_ptr<Editor> editor { dynamic_cast<Editor*> (processor.createEditorIfNeeded()) };
        vamba::test::wait_for_previews (editor->root_editor.voice_previews);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300); // the skin images decode in the background
        if (lit)
            for (auto& pad : pads_of (editor->root_editor)->pads)
                pad.flash = 1.0e9;

        auto* pads = pads_of (editor->root_editor);
        const auto scale = (float) editor->getWidth() / (float) Editor::design_width;
        juce::Image window { juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true };
        for (auto _ : state)
        {
            juce::Graphics g { window };
            if (painted == Painted::editor)
            {
                editor->paintEntireComponent (g, false);
            }
            else
            {
                g.addTransform (juce::AffineTransform::scale (scale));
                pads->paintEntireComponent (g, false);
            }
            benchmark::DoNotOptimize (window.getPixelData());
        }
        state.counters["width"] = editor->getWidth();
        processor.editorBeingDeleted (editor.get());
    }
    processor.releaseResources();
}

void EditorRepaintWithPads (benchmark::State& state) { repaint (state, Painted::editor, false); }
void EditorRepaintWithEveryPadLit (benchmark::State& state) { repaint (state, Painted::editor, true); }
void PadsRepaint (benchmark::State& state) { repaint (state, Painted::pads_only, false); }
void PadsRepaintEveryPadLit (benchmark::State& state) { repaint (state, Painted::pads_only, true); }
BENCHMARK (EditorRepaintWithPads)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (EditorRepaintWithEveryPadLit)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (PadsRepaint)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (PadsRepaintEveryPadLit)->Unit (benchmark::kMillisecond)->MinTime (2.0);
} // namespace

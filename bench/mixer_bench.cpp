#include <benchmark/benchmark.h>

#include <memory>

#include "gui/editor/rescaled_editor.h"
#include "gui/editor/vamba_editor.h"
#include "gui/sections/mixer/mix_section.h"
#include "instrument/processor.h"
#include "testing/isolated_home.h"

namespace
{
// The processor writes logs and settings below HOME and the XDG folders: keep them out of the user's own.
const vamba::test::IsolatedHome temporaryHome { "vamba-bench-mixer" };

/** An open editor at the default scale 0.633 with the mixer view shown (off the display: repaint
    requests stop at the editor instead of reaching a window), and every voice sounding:
    each round gives every voice a new block peak, as the audio thread does every block, so every
    strip's bar moves and its fader asks for a repaint. */
struct Open_Mixer
{
    Open_Mixer()
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        editor.reset (processor.createEditorIfNeeded());
        auto& root = dynamic_cast<vamba::gui::Rescaled_Editor<vamba::gui::Vamba_Editor>&> (*editor).root_editor;
        for (auto* child : root.getChildren())
            if (auto* view = dynamic_cast<vamba::gui::Mix_Section*> (child))
                mixer = view;
        root.context.mix_mode = true;
    }

    ~Open_Mixer()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        processor.releaseResources();
    }

    void publish_peaks (int round)
    {
        for (auto* voice : processor.get_voices().voices)
        {
            voice->blockPeak.store ((round & 1) != 0 ? 0.9f : 0.05f, std::memory_order_release);
            voice->isActive.store (1, std::memory_order_release);
        }
    }

    juce::ScopedJuceInitialiser_GUI messageManager;
    vamba::Vamba processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    vamba::gui::Mix_Section* mixer = nullptr;
};

/** One 24 ms meter tick of all eighteen strips: read the published peaks, follow them, ask the
    faders that moved for a repaint (the eighteen peak stores that stand in for the audio thread
    are timed with it; they cost a few nanoseconds). */
void MixerMeterTick (benchmark::State& state)
{
    Open_Mixer open;
    int round = 0;
    for (auto _ : state)
    {
        open.publish_peaks (round++);
        open.mixer->timerCallback();
    }
}
BENCHMARK (MixerMeterTick)->Unit (benchmark::kMicrosecond);

/** The tick together with what it asks of the display: the mixer view drawn at the editor's
    default scale with every fader moved. */
void MixerMeterTickAndPaint (benchmark::State& state)
{
    Open_Mixer open;
    juce::Image image (juce::Image::ARGB, 792, 423, true); // the view's 1250 x 667 units at 0.633
    int round = 0;
    for (auto _ : state)
    {
        open.publish_peaks (round++);
        open.mixer->timerCallback();
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (0.633f));
        open.mixer->paintEntireComponent (g, true);
    }
}
BENCHMARK (MixerMeterTickAndPaint)->Unit (benchmark::kMillisecond);
} // namespace

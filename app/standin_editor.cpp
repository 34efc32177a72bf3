/*
 * A black, resizable editor whose limits and aspect ratio follow the design canvas, first sized as
 * the canvas times the processor's stored editor scale.
 */
#include "app/standin_editor.h"

#include "core/plugin_base.h"
#include "core/state.h"

namespace vamba
{
Standin_Editor::Standin_Editor (juce::AudioProcessor& p)
    : juce::AudioProcessorEditor (p)
{
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, designWidth, designHeight);
    getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) designHeight);

    const auto scale = editor_scale (p);
    // At the default 0.633, 1822 x 1098 gives 1153 x 695.
    setSize (juce::roundToInt (designWidth * scale), juce::roundToInt (designHeight * scale));
}

void Standin_Editor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

double Standin_Editor::editor_scale (juce::AudioProcessor& p)
{
    if (auto* plugin = dynamic_cast<chowdsp::PluginBase<state::State>*> (&p))
        return plugin->getState().nonParams.editor_size.get();
    return 0.633;
}
} // namespace vamba

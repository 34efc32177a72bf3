#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vamba
{
/** What the standalone window shows while the processor offers no editor of its own: an empty
    editor on the 1822 x 1098 design canvas, scaled by the state's "editor_size" and resizable at
    that aspect ratio between 364 x 219 and 1822 x 1098, as the real editor is. */
class Standin_Editor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 1822;
    static constexpr int designHeight = 1098;
    static constexpr int minWidth = 364;
    static constexpr int minHeight = 219;

    explicit Standin_Editor (juce::AudioProcessor& processor);

    void paint (juce::Graphics& g) override;

    /** The processor's saved "editor_size", or its default 0.633 for a processor without one. */
    static double editor_scale (juce::AudioProcessor& processor);
};
} // namespace vamba

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "gui/editor/canvas_cache.h"

namespace vamba::gui
{
/** The editor object the host holds. The root editor lives on a fixed canvas of 1822 x 1098 design
    units and is shown scaled uniformly to the wrapper's width; the user resizes the wrapper (at the
    canvas's aspect ratio, between 364 x 219 and 1822 x 1098) through an invisible bottom-right
    corner, and the scale in force is kept in the state's "editor_size", so the editor reopens at
    its last size. Message thread. */
template <typename Root_Editor>
class Rescaled_Editor : public juce::AudioProcessorEditor
{
public:
    static constexpr int design_width = 1822;
    static constexpr int design_height = 1098;
    static constexpr int min_width = 364;
    static constexpr int min_height = 219;

    /** Builds the root editor (and with it the whole editor), then opens at "editor_size", brought
        into the range the window can show. */
    template <typename Processor>
    explicit Rescaled_Editor (Processor& processor);
    ~Rescaled_Editor() override;

    /** Black where the scaled canvas does not reach, and the root editor's still canvas from a
        copy at the scale on screen, so a repaint of a small part does not scale the skin again. */
    void paint (juce::Graphics& g) override;
    /** Ends the paint pass in which the canvas came from the copy. */
    void paintOverChildren (juce::Graphics& g) override;
    /** Scales the canvas to the new width and stores the scale when it changed. */
    void resized() override;
    /** The host's index of the parameter bound to `control` itself; -1 when none is. */
    int getControlParameterIndex (juce::Component& control) override;

    Root_Editor root_editor;
    juce::ComponentBoundsConstrainer constrainer;

private:
    /** The ground and the canvas as the framework paints them: the ground, then the root editor's
        canvas through its transform, clipped to its bounds. */
    void paint_ground_and_canvas (juce::Graphics& g);

    Canvas_Cache canvas_cache;

    JUCE_DECLARE_NON_COPYABLE (Rescaled_Editor)
};
} // namespace vamba::gui

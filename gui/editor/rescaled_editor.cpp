#include "gui/editor/rescaled_editor.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/state.h"
#include "gui/editor/vamba_editor.h"

namespace vamba::gui
{
namespace
{
    /** The framework's corner resizer without its drawing: the root editor paints the corner mark
        on its canvas, so the handle itself stays invisible. */
    class Resize_Corner : public juce::ResizableCornerComponent
    {
    public:
        using juce::ResizableCornerComponent::ResizableCornerComponent;
        void paint (juce::Graphics&) override {}
    };

    state::EditorSizeValue& editor_size_of (Vamba_Editor& root)
    {
        return root.context.state.nonParams.editor_size;
    }
} // namespace

template <typename Root_Editor>
template <typename Processor>
Rescaled_Editor<Root_Editor>::Rescaled_Editor (Processor& processor)
    : juce::AudioProcessorEditor (processor),
      root_editor (processor, *this)
{
    constrainer.setFixedAspectRatio ((double) design_width / (double) design_height);
    constrainer.setSizeLimits (min_width, min_height, design_width, design_height);
    constrainer.setMinimumOnscreenAmounts (0, 0, 0, 0);

    setConstrainer (&constrainer);
    setResizable (true, true);

    // The framework places and shows its corner after every resize; ours takes its place.
    resizableCorner = std::make_unique<Resize_Corner> (this, &constrainer);
    juce::Component::addChildComponent (resizableCorner.get());
    resizableCorner->setAlwaysOnTop (true);

    root_editor.setBounds (0, 0, design_width, design_height);

    // A stored scale comes from a project that may be old or edited by hand: the window opens at
    // a size it can show whatever the value says.
    const auto scale = state::EditorSizeValue::brought_into_range (editor_size_of (root_editor).get());
    setSize (juce::roundToInt (scale * design_width), juce::roundToInt (scale * design_height));

    addAndMakeVisible (root_editor);
}

template <typename Root_Editor>
Rescaled_Editor<Root_Editor>::~Rescaled_Editor() = default;

template <typename Root_Editor>
void Rescaled_Editor<Root_Editor>::paint (juce::Graphics& g)
{
    // The canvas's key with the scale it is drawn at: the copy is redrawn when either changes.
    const auto key = root_editor.canvas_key() | ((uint64_t) std::bit_cast<uint32_t> (root_editor.getTransform().mat00) << 32);
    root_editor.canvas_painted_beneath = canvas_cache.draw (g, getLocalBounds(), key, [this] (juce::Graphics& copy) { paint_ground_and_canvas (copy); });
    if (! root_editor.canvas_painted_beneath)
        g.fillAll (juce::Colours::black);
}

template <typename Root_Editor>
void Rescaled_Editor<Root_Editor>::paintOverChildren (juce::Graphics&)
{
    root_editor.canvas_painted_beneath = false;
}

template <typename Root_Editor>
void Rescaled_Editor<Root_Editor>::paint_ground_and_canvas (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.addTransform (root_editor.getTransform());
    if (g.reduceClipRegion (root_editor.getBounds()))
    {
        g.setOrigin (root_editor.getPosition());
        root_editor.paint_canvas (g);
    }
}

template <typename Root_Editor>
void Rescaled_Editor<Root_Editor>::resized()
{
    // The constrainer keeps the height at the width's aspect, up to whole pixels: the width alone
    // says the scale.
    const auto scale = (float) getWidth() / (float) design_width;
    root_editor.setTransform (juce::AffineTransform::scale (scale));

    auto& editorSize = editor_size_of (root_editor);
    if ((double) scale != editorSize.get())
        editorSize = (double) scale;
}

template <typename Root_Editor>
int Rescaled_Editor<Root_Editor>::getControlParameterIndex (juce::Component& control)
{
    const auto& bindings = root_editor.context.parameter_bindings;
    const auto found = bindings.find (&control);
    if (found == bindings.end())
        return -1;

    const auto& parameters = getAudioProcessor()->getParameters();
    return parameters.indexOf (found->second);
}

template class Rescaled_Editor<Vamba_Editor>;
template Rescaled_Editor<Vamba_Editor>::Rescaled_Editor (Vamba&);
} // namespace vamba::gui

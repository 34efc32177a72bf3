#include "gui/editor/vamba_editor.h"

#include <type_traits>
#include <utility>

#include "gui/sections/calibration/calibration_section.h"
#include "gui/sections/edit/edit_section.h"
#include "gui/sections/master/master_section.h"
#include "gui/sections/mixer/mix_section.h"
#include "gui/sections/visualizer/visualizer.h"
#include "gui/presets/presets_editor_overlay.h"
#include "gui/presets/presets_ui_state.h"
#include "gui/look/image_cache.h"
#include "gui/sections/pads/pads_section.h"
#include "gui/editor/bypass_button.h"
#include "gui/editor/bypass_overlay.h"
#include "gui/look/svg_drawable.h"
#include "gui/controls/icon_button.h"
#include "gui/sections/top_bar/top_bar.h"
#include "gui/waveform_views/waveform_view_background_thread.h"
#include "instrument/processor.h"
#include "platform/enum_names.h"
#include "platform/log.h"

namespace vamba::gui
{
namespace
{
    /** Where the maker logo sits on the canvas, inside the bypass button's press area. */
    const juce::Rectangle<float> maker_logo_area { 1474.0f, 658.0f, 118.0f, 13.0f };
    const juce::Rectangle<int> mix_background_area { 10, 56, 1240, 1032 };

    /** The canvas's places, by section. */
    struct Vamba_Editor_Layout
    {
        static inline const juce::Rectangle<int> top_bar { 0, 0, 1252, 56 };
        static inline const juce::Rectangle<int> visualiser { 1252, 149, 560, 480 };
        static inline const juce::Rectangle<int> bypass_button { 1464, 648, 138, 33 };
        static inline const juce::Rectangle<int> calibration_page { 1252, 177, 560, 545 };
        static inline const juce::Rectangle<int> master_section { 1252, 724, 560, 365 };
        static inline const juce::Rectangle<int> pads_or_mixer { 0, 55, 1250, 667 };
        static inline const juce::Rectangle<int> edit_section { 0, 722, 1252, 376 };
        static inline const juce::Rectangle<int> whole_canvas { 0, 0, 1822, 1098 };
        static inline const juce::Rectangle<int> presets_overlay { 0, 56, 1822, 1042 };
        static inline const juce::Rectangle<int> presets_overlay_extra { 1252, 10, 560, 46 };
        static inline const juce::Rectangle<int> product_logo { 1427, 41, 215, 85 };
    };

    /** Builds a section on the context (and whatever else it takes) in the editor's arena, placed
        and added, showing or hidden. */
    template <typename Section, typename... Extra>
    Section* add_section (Vamba_Editor& editor, juce::Rectangle<int> bounds, bool visible, Extra&... extra)
    {
        auto* section = editor.context.arena.allocate<Section> (editor.context, extra...);
        section->setBounds (bounds);
        editor.addChildComponent (section);
        section->setVisible (visible);
        return section;
    }

    void switch_bypass_on (Vamba_Editor& editor)
    {
        auto& bypass = *editor.context.state.params.mixer.bypass;
        if (! is_bypassed (bypass))
            set_bypass (bypass, true);
    }

    /** The skin images' decodings go to the waveform previews' background thread, which every
        open editor keeps running: the cache outlives each job. */
    void post_to_waveform_thread (Image_Cache::Job&& job)
    {
        static_assert (std::is_same_v<Image_Cache::Job, WaveformViewBackgroundThread::Job>);
        const juce::SharedResourcePointer<WaveformViewBackgroundThread> thread;
        thread->post_job (std::move (job));
    }
} // namespace

struct Vamba_Editor::Browser
{
    Browser (state::State& state_in, Vamba_Editor& root, Context& context)
        : ui_state (state_in, &root, context)
    {
        // The browser's window can show notices now: a failure of the start is said as the
        // editor opens.
        ui_state.showStartProblems();
    }

    presets::PresetsUIState ui_state;
    presets::PresetsEditorOverlay overlay { ui_state };
    presets::PresetsEditorOverlayExtra overlay_extra { ui_state };
};

Vamba_Editor::Vamba_Editor (Vamba& processor, juce::AudioProcessorEditor& wrapper)
    : context (processor, wrapper, *this, &post_to_waveform_thread),
      browser (std::make_unique<Browser> (processor.getState(), *this, context)),
      presets_state (browser->ui_state),
      presets_overlay (browser->overlay),
      presets_overlay_extra (browser->overlay_extra)
{
    // The top bar's settings menu puts its pop-ups on the editor, hidden, before the bar itself.
    add_section<Top_Bar> (*this, Vamba_Editor_Layout::top_bar, true, presets_state);

    auto* visualiser = add_section<Visualizer> (*this, Vamba_Editor_Layout::visualiser, true);
    // Shows itself while a calibration page is open.
    calibration_section = context.arena.allocate<Calibration_Section> (context);
    calibration_section->setBounds (Vamba_Editor_Layout::calibration_page);
    addChildComponent (calibration_section);
    add_section<Master_Section> (*this, Vamba_Editor_Layout::master_section, true);
    // Its construction points each waveform view at its voice's pad and marks every view for rendering.
    add_section<Pads_Section> (*this, Vamba_Editor_Layout::pads_or_mixer, ! context.mix_mode.get(), voice_previews);
    add_section<Mix_Section> (*this, Vamba_Editor_Layout::pads_or_mixer, context.mix_mode.get());

    // The edit section's mix page puts its duck menu on the editor, hidden, while it is built.
    add_section<Edit_Section> (*this, Vamba_Editor_Layout::edit_section, true, voice_previews);

    // Behind the calibration page, so an open page covers it.
    auto* bypass_button = context.arena.allocate<Bypass_Button>();
    bypass_button->setBounds (Vamba_Editor_Layout::bypass_button);
    addAndMakeVisible (bypass_button);
    bypass_button->toBehind (calibration_section);
    bypass_button->click_action = [this] { switch_bypass_on (*this); };

    // Shows itself while bypass is on.
    auto* bypass_overlay = context.arena.allocate<Bypass_Overlay> (context);
    bypass_overlay->setBounds (Vamba_Editor_Layout::whole_canvas);
    addChildComponent (bypass_overlay);

    addChildComponent (presets_overlay);
    presets_overlay.setBounds (Vamba_Editor_Layout::presets_overlay);
    addChildComponent (presets_overlay_extra);
    presets_overlay_extra.setBounds (Vamba_Editor_Layout::presets_overlay_extra);

    logo = load_svg ("Vamba_OA_Logo.svg");

    // Keys are passed on, but the editor takes focus so the host window sees them through it.
    setWantsKeyboardFocus (true);

    // Both backgrounds are decoded within these calls, so the first paint has them.
    background = context.get_image (skin::Image_Tag::BG);
    mix_background = context.get_image (skin::Image_Tag::Mix_BG);

    context.connections.append (context.edit_voice->changeBroadcaster.connect ([this] {
        chowdsp::log ("New edit voice: {}", enum_name (context.edit_voice->get()));
        repaint();
    }));
    context.connections.append (context.on_calibration_changed.connect ([this, visualiser] {
        visualiser->setVisible (context.calibration_page == 0);
        repaint();
    }));
    context.connections.append (context.mix_mode.changeBroadcaster.connect ([this] { repaint(); }));

    context.state.nonParams.editor_open.store (true, std::memory_order_release);

    // Every press inside the editor reaches mouseDown as well as the pressed component.
    addMouseListener (this, true);

    auto* product_logo = context.arena.allocate<Icon_Button> (context, "Vamba_Logo.svg");
    product_logo->setName ("Vamba_Logo");
    product_logo->hover_dimming = false;
    product_logo->setBounds (Vamba_Editor_Layout::product_logo);
    addAndMakeVisible (product_logo);
}

Vamba_Editor::~Vamba_Editor()
{
    // The audio thread stops measuring the output level before anything of the editor goes.
    context.state.nonParams.editor_open.store (false, std::memory_order_release);
    logo.reset();
}

void Vamba_Editor::mouseDown (const juce::MouseEvent& event)
{
    context.on_mouse_down (event);
}

bool Vamba_Editor::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;
    bool closed = false;
    context.on_escape (closed);
    return closed;
}

void Vamba_Editor::paint (juce::Graphics& g)
{
    if (! canvas_painted_beneath)
        paint_canvas (g);
}

uint64_t Vamba_Editor::canvas_key() const
{
    const auto drawable = [] (const juce::Image* image) { return image != nullptr && image->isValid(); };
    return (drawable (background) ? 1u : 0u) | (drawable (mix_background) ? 2u : 0u) | (context.mix_mode.get() ? 4u : 0u)
         | (context.calibration_page == 0 ? 8u : 0u) | (logo != nullptr ? 16u : 0u);
}

void Vamba_Editor::paint_canvas (juce::Graphics& g)
{
    if (background != nullptr && background->isValid())
        g.drawImage (*background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

    if (context.mix_mode.get() && mix_background != nullptr && mix_background->isValid())
        g.drawImage (*mix_background, mix_background_area.toFloat(), juce::RectanglePlacement::stretchToFit);

    // The resize corner's mark: the wrapper's own handle over it draws nothing.
    juce::Path corner;
    corner.addTriangle (1808.0f, 1093.0f, 1817.0f, 1084.0f, 1817.0f, 1093.0f);
    g.setColour (juce::Colours::white);
    g.fillPath (corner);

    if (context.calibration_page == 0 && logo != nullptr)
        logo->drawWithin (g, maker_logo_area, juce::RectanglePlacement::stretchToFit, 1.0f);
}
} // namespace vamba::gui

#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/extra_state.h"
#include "framework/memory/chained_arena_allocator.h"
#include "framework/memory/component_arena.h"
#include "framework/state_value.h"
#include "platform/signals.h"

namespace vamba
{
class Vamba;
class Editor_Link;
} // namespace vamba

namespace vamba::state
{
class State;
}

namespace vamba::gui::presets
{
class PresetsUIState;
class PresetsEditorOverlay;
class PresetsEditorOverlayExtra;
} // namespace vamba::gui::presets

namespace vamba::gui
{
class Vamba_Editor;
class Tooltip;
class Calibration_Section;

/** Names a tooltip text of `tooltips_map`; `None` (0) shows none. Defined beside the texts. */
enum class Tooltip_Id : uint32_t;

namespace skin
{
    /** The skin images of the editor, by their slot in the image cache. Defined with the cache. */
    enum class Image_Tag : uint32_t;
} // namespace skin

/** The master calibration page's four sub-pages, one bit each in `master_calibrate_pages`. */
enum class Master_Calibrate : uint32_t
{
    Reverb,
    Limit,
    Human,
    Other,
};

/** The editor-wide hub every section and control takes by reference: the processor, the component
    arena every editor component lives in, the control-to-parameter table the host asks, the font,
    the shared skin images, the calibration page, the GUI-only state values, the blink and the tooltip.
    One per open editor, built first by the root editor and destroyed after it. Message thread. */
class Context : public juce::MultiTimer
{
public:
    /** The process-wide cache of decoded skin images, shared by every open editor. */
    struct Image_Cache;

    static constexpr int blink_timer_id = 100;
    static constexpr int blink_period_ms = 500;
    static constexpr size_t scratch_block_bytes = 32768;

    Context (Vamba& processor, juce::AudioProcessorEditor& editor, Vamba_Editor& root_editor);
    ~Context() override;

    void timerCallback (int timerId) override;

    /** The cached image of a skin tag: a stable address whose image may still be null while the
        waveform thread decodes it; the root editor is repainted once it is decoded. */
    juce::Image* get_image (skin::Image_Tag tag);

    /** The hover operation of every control with a tooltip: shows the text of `id` (or hides the
        tooltip for `None`) unless it already shows, no calibration page is open and tooltips are on.
        Defined with the tooltip. */
    void set_tooltip (Tooltip_Id id);

    Vamba& processor;
    /** What the sections reach of the audio side, and the plug-in state they bind to. */
    Editor_Link& link;
    state::State& state;
    /** The framework editor object the host holds (the scaling wrapper), with its host context. */
    juce::AudioProcessorEditor& editor;
    Vamba_Editor& root_editor;

    /** Every editor component is built here and destroyed with the context, never one by one. */
    chowdsp::ComponentArena<65536, 300> arena;
    /** Short-lived memory of GUI handlers (temporary lists, formatted texts): a handler takes a
        frame (`scratch.create_frame()`) and everything it took goes back when the frame ends.
        Never holds a component; kept apart from `arena` so a rewind can never touch one. */
    chowdsp::ChainedArenaAllocator scratch { scratch_block_bytes };
    /** Signal connections of the context and its sections; they end before the components do. */
    rocket::scoped_connection_container connections;
    /** Which parameter each bound control stands for: the host asks it for the control under the mouse. */
    std::unordered_map<juce::Component*, juce::RangedAudioParameter*> parameter_bindings;

    /** The editor's typeface at height 14; sections copy it and set their own height. */
    juce::Font font { 14.0f };
    state::EditVoiceValue* edit_voice;

    juce::SharedResourcePointer<Image_Cache> image_cache;
    std::bitset<4> master_calibrate_pages;
    /** 0 none, 1 synthesis calibration of the edited voice, 2 its effects calibration, 3 master. */
    uint32_t calibration_page = 0;
    Calibration_Section* calibration_section = nullptr;
    rocket::signal<void()> on_calibration_changed;

private:
    /** The browser is held apart, so the units that include this header do not parse its
        headers; the references below name it. */
    struct Browser;

public:
    rocket::signal<void (const juce::MouseEvent&)> on_mouse_down;
    /** Escape pressed in the editor: every open pop-up menu closes and sets the flag, so the root
        editor knows the key was used. */
    rocket::signal<void (bool& closed)> on_escape;
    /** Not saved: every editor opens with the pads and without the MIDI note view. */
    chowdsp::StateValue<bool> mix_mode { "mix_mode", false };
    chowdsp::StateValue<bool> midi_mode { "midi_mode", false };
    rocket::signal<void()> on_blink;
    bool blink_on = false;

    Tooltip* tooltip = nullptr;
    chowdsp::StateValue<bool>* show_tooltips;
    Tooltip_Id current_tooltip {};

private:
    std::unique_ptr<Browser> browser;

public:
    /** The preset browser's controller, shared by every browser component and the top bar. */
    presets::PresetsUIState& presets_state;
    /** The preset browser's two veils; the first holds the browser window. */
    presets::PresetsEditorOverlay& presets_overlay;
    presets::PresetsEditorOverlayExtra& presets_overlay_extra;

    JUCE_DECLARE_NON_COPYABLE (Context)
};
} // namespace vamba::gui

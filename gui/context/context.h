#pragma once

#include <bitset>
#include <cstdint>

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/memory/chained_arena_allocator.h"
#include "framework/memory/component_arena.h"
#include "framework/state_value.h"
#include "gui/controls/control_context.h"
#include "platform/signals.h"

namespace vamba
{
class Vamba;
class Editor_Link;
} // namespace vamba

namespace vamba::gui
{
/** The master calibration page's four sub-pages, one bit each in `master_calibrate_pages`. */
enum class Master_Calibrate : uint32_t
{
    Reverb,
    Limit,
    Human,
    Other,
};

/** The editor-wide hub every section takes by reference: besides what the shared controls reach
    (its base), the processor, the root editor, the component arena every editor component lives
    in, the scratch memory of handlers, the calibration page's state, the GUI-only state values,
    the pop-up signals and the blink's timer, which runs only while something blinks. One per
    open editor, built first by the root editor and destroyed after it. Message thread. */
class Context : public Control_Context,
                public juce::MultiTimer
{
public:
    static constexpr int blink_timer_id = 100;
    static constexpr int blink_period_ms = 500;
    static constexpr size_t scratch_block_bytes = 32768;

    /** `post_decoding` queues the skin images' background decodings; the root editor, which the
        sections and the tooltip are added to, is repainted when one is done. */
    Context (Vamba& processor, juce::AudioProcessorEditor& editor, juce::Component& root_editor, Image_Cache::Job_Poster post_decoding);
    ~Context() override;

    /** The blink: turns `blink_on` and emits `on_blink`; stops when nothing kept it. */
    void timerCallback (int timerId) override;
    /** Starts the blink when it rests (its first turn half a second later). */
    void keep_blinking() override;

    Vamba& processor;
    /** What the sections reach of the audio side. */
    Editor_Link& link;
    /** The editor's root component, on which pop-ups are put above the sections. */
    juce::Component& root_editor;

    /** Every editor component is built here and destroyed with the context, never one by one. */
    chowdsp::ComponentArena<65536, 300> arena;
    /** Short-lived memory of GUI handlers (temporary lists, formatted texts): a handler takes a
        frame (`scratch.create_frame()`) and everything it took goes back when the frame ends.
        Never holds a component; kept apart from `arena` so a rewind can never touch one. */
    chowdsp::ChainedArenaAllocator scratch { scratch_block_bytes };

    std::bitset<4> master_calibrate_pages;
    /** 0 none, 1 synthesis calibration of the edited voice, 2 its effects calibration, 3 master. */
    uint32_t calibration_page = 0;
    rocket::signal<void()> on_calibration_changed;
    /** The state names a page to open: the calibration page rebuilds itself for it and shows. */
    rocket::signal<void()> on_calibration_opening;
    /** The open page closes: the calibration page logs it and hides, before the state is cleared. */
    rocket::signal<void()> on_calibration_closing;

    rocket::signal<void (const juce::MouseEvent&)> on_mouse_down;
    /** Escape pressed in the editor: every open pop-up menu closes and sets the flag, so the root
        editor knows the key was used. */
    rocket::signal<void (bool& closed)> on_escape;
    /** Not saved: every editor opens with the pads and without the MIDI note view. */
    chowdsp::StateValue<bool> mix_mode { "mix_mode", false };
    chowdsp::StateValue<bool> midi_mode { "midi_mode", false };

private:
    /** Whether something kept the blink during the current turn. */
    bool blink_kept = false;

    /** No tooltip shows while a calibration page is open. */
    bool tooltips_held_back() const noexcept override;

    JUCE_DECLARE_NON_COPYABLE (Context)
};
} // namespace vamba::gui

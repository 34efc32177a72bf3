#pragma once

#include <atomic>

#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/effects/arenas.h"
#include "dsp/params/voice.h"
#include "gui/waveform_views/waveform_view_background_thread.h"
#include "platform/signals.h"

namespace vamba
{
class Editor_Link;
}

namespace vamba::state
{
class State;
}

namespace vamba::dsp
{
class DrumVoice;
}

namespace chowdsp
{
class ChainedArenaAllocator;
}

namespace vamba::gui
{
class Context;
class Voice_Previews;

/** The picture of the start of one voice's sound that its pad draws: a private copy of the voice,
    rendered on the waveform thread whenever one of the voice's parameters changes, turned into a
    path of about 200 points (x from 0 to 1 across the shown samples, y from -1 to 1).

    A plain object on the message thread; the waveform thread renders it under its `render_lock`
    and writes `path` under `path_lock`, which the pad takes to draw it. */
class Voice_Waveform
{
public:
    /** Room reserved in the path: 201 points of three values each. */
    static constexpr int reserved_path_coordinates = 610;

    /** Registers the view with the waveform thread and starts the thread when it is not running. */
    Voice_Waveform();
    /** Destroys the voice copy and unregisters under the thread's `render_lock`, so a render
        that runs finishes first and no later pass reaches this view; the last view of the
        process stops the thread. */
    ~Voice_Waveform();

    Voice_Waveform (const Voice_Waveform&) = delete;
    Voice_Waveform& operator= (const Voice_Waveform&) = delete;

    /** Builds the voice copy of `voice` and the listeners that mark the view dirty, and sets the
        preview window. The copy of Kick_A also prepares the previews' private master chain and
        send reverb, which the drag-out render uses. Message thread. */
    void load_voice (Voice voice, Context& context, Voice_Previews& previews);

    /** What `load_voice` does apart from the context's private effects: the copy is built in
        `voice_arena` with its effect chain in `construction_arena`, prepared at 48 kHz in
        480-sample blocks, on the parameters of the voice `link` reaches, listening to `state`'s
        parameters. Message thread. */
    void load_voice (Voice voice, Editor_Link& link, state::State& state, chowdsp::ChainedArenaAllocator& voice_arena, dsp::ConstructionArena& construction_arena);

    /** Renders the copy into `path` and posts a repaint of `component`. Waveform thread, with
        `render_lock` held, and only while both `component` and `voice` are set. */
    void update_path (dsp::ScratchArena arena);

    /** The pad that shows this view; a view without one is never rendered. Set on the message
        thread under the thread's `render_lock`, under which the waveform thread reads it and
        copies it for the repaint it posts. */
    juce::Component::SafePointer<juce::Component> component;
    /** The voice copy: owned, but its memory belongs to an arena, so it is only destroyed in place. */
    dsp::DrumVoice* voice = nullptr;
    /** The parameter listeners `load_voice` installs; they end with the view. */
    rocket::scoped_connection_container connections;
    /** Rendered samples the path shows, and the samples rendered before them. */
    int display_samples = 0;
    int lead_in_samples = 0;
    /** Read and written only under `path_lock`. */
    juce::Path path;
    /** True when the picture must be rendered again: set with release ordering, taken back only by
        the waveform thread's compare-and-swap. */
    std::atomic<bool> dirty { false };
    juce::SharedResourcePointer<WaveformViewBackgroundThread> thread;
    juce::CriticalSection path_lock;
};
} // namespace vamba::gui

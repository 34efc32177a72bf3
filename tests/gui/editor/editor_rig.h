#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "gui/editor/rescaled_editor.h"
#include "gui/editor/vamba_editor.h"
#include "instrument/processor.h"
#include "testing/message_loop.h"
#include "testing/pointer.h"
#include "testing/window_atoms.h"

namespace vamba::test
{
using Editor = gui::Rescaled_Editor<gui::Vamba_Editor>;

/** A processor prepared at 48 kHz in 512-sample blocks, as the standalone player prepares it. */
struct Prepared_Processor
{
    Prepared_Processor()
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
    }

    ~Prepared_Processor() { processor.releaseResources(); }

    state::ExtraState& values() { return processor.getState().nonParams; }

    /** Before the framework first opens the display. */
    struct Atoms
    {
        Atoms() { create_window_manager_atoms(); }
    } atoms;
    juce::ScopedJuceInitialiser_GUI message_manager;
    Vamba processor;
};

/** The editor the processor hands to its host, held as a host holds it. */
inline std::unique_ptr<Editor> open_editor (Vamba& processor)
{
    auto* editor = dynamic_cast<Editor*> (processor.createEditorIfNeeded());
    return std::unique_ptr<Editor> (editor);
}

/** The host's side of closing: the processor forgets the editor, then it goes. */
inline void close_editor (Vamba& processor, std::unique_ptr<Editor>& editor)
{
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

/** The root editor's child of that component name; null when there is none. */
inline juce::Component* child_named (gui::Vamba_Editor& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

/** Puts the editor in a window of its own on the (virtual) display, as a host shows it. */
inline void show_on_desktop (Editor& editor)
{
    editor.addToDesktop (0);
    editor.setVisible (true);
}

/** A press and release of the left button (or of `button`) at a point of the canvas, through the
    editor's window. The editor must be on the desktop. */
inline void click_canvas (Editor& editor, juce::Point<float> canvas_point, juce::ModifierKeys button = pointer::left)
{
    pointer::click (editor.root_editor, canvas_point, button);
}
} // namespace vamba::test

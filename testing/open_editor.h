#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "gui/editor/rescaled_editor.h"
#include "gui/editor/vamba_editor.h"
#include "instrument/processor.h"

namespace vamba::test
{
/** A processor prepared at 48 kHz in 512-sample blocks with its editor open, as a host holds them;
    for benchmarks, which may not reach the tests' editor rig. */
struct Open_Editor
{
    using Editor = gui::Rescaled_Editor<gui::Vamba_Editor>;

    Open_Editor()
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        editor.reset (dynamic_cast<Editor*> (processor.createEditorIfNeeded()));
    }

    ~Open_Editor()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        processor.releaseResources();
    }

    juce::ScopedJuceInitialiser_GUI messageManager;
    Vamba processor;
    std::unique_ptr<Editor> editor;
};
} // namespace vamba::test

#pragma once

#include <cstdint>
#include <memory>

#include "gui/editor/rescaled_editor.h"
#include "gui/editor/vamba_editor.h"
#include "instrument/processor.h"

namespace vamba::bench
{
/** Which view of the editor a benchmark shows, if any. */
enum class View : int64_t
{
    pads,
    mixer,
    no_editor, // what the processor's own timers cost the message thread
};

/** The processor's editor in a window of its own on the display, at the default scale (0.633,
    1153 x 695) the standalone application opens it at, showing `view`; none for `no_editor`. */
class Desktop_Editor
{
public:
    using Editor = vamba::gui::Rescaled_Editor<vamba::gui::Vamba_Editor>;

    Desktop_Editor (vamba::Vamba& processorToShow, View view) : processor (processorToShow)
    {
        if (view == View::no_editor)
            return;
        editor.reset (dynamic_cast<Editor*> (processor.createEditorIfNeeded()));
        editor->root_editor.context.mix_mode.set (view == View::mixer);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~Desktop_Editor()
    {
        if (editor == nullptr)
            return;
        editor->removeFromDesktop();
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    Desktop_Editor (const Desktop_Editor&) = delete;
    Desktop_Editor& operator= (const Desktop_Editor&) = delete;

private:
    vamba::Vamba& processor;
    std::unique_ptr<Editor> editor;
};
} // namespace vamba::bench

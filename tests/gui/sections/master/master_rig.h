#pragma once

#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "gui/context/context.h"
#include "gui/sections/master/master_section.h"
#include "tests/gui/editor/editor_rig.h"

namespace vamba::test
{
/** An editor on a prepared processor, in a window on the (virtual) display, as a host shows it. */
struct Master_Editor : ::testing::Test, Prepared_Processor
{
    Master_Editor() { show_on_desktop (*editor); }
    ~Master_Editor() override { close_editor (processor, editor); }

    gui::Vamba_Editor& root() { return editor->root_editor; }
    gui::Context& context() { return root().context; }

    gui::Master_Section& master()
    {
        auto* section = dynamic_cast<gui::Master_Section*> (child_named (root(), "Master_Section"));
        if (section == nullptr)
            throw std::runtime_error ("no master section");
        return *section;
    }

    /** A point of the master section, in canvas units. */
    juce::Point<float> on_master (float x, float y) { return master().getPosition().toFloat() + juce::Point<float> { x, y }; }

    /** Presses the left button at `from`, drags in small steps to `to` and lets go, through the
        editor's window as the display delivers it. Canvas units. */
    void drag_canvas (juce::Point<float> from, juce::Point<float> to) { pointer::drag (root(), from, to, 20); }

    /** Moves the pointer, no button held, to a canvas point. */
    void hover_canvas (juce::Point<float> at) { pointer::move (root(), at); }

    std::unique_ptr<Editor> editor = open_editor (processor);
};
} // namespace vamba::test

#pragma once

#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "gui/panels/master/master_section.h"
#include "gui/shell/context.h"
#include "tests/gui/shell/editor_rig.h"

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
    void drag_canvas (juce::Point<float> from, juce::Point<float> to)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto type = juce::MouseInputSource::InputSourceType::mouse;
        const auto pressure = juce::MouseInputSource::defaultPressure;
        const auto left = juce::ModifierKeys::leftButtonModifier;
        const auto at = [this] (juce::Point<float> p) { return editor->getLocalPoint (&root(), p); };
        static juce::int64 time = 100000;
        peer->handleMouseEvent (type, at (from), {}, pressure, 0.0f, time += 10);
        peer->handleMouseEvent (type, at (from), left, pressure, 0.0f, time += 10);
        constexpr int steps = 20;
        for (int i = 1; i <= steps; ++i)
            peer->handleMouseEvent (type, at (from + (to - from) * ((float) i / steps)), left, pressure, 0.0f, time += 10);
        peer->handleMouseEvent (type, at (to), {}, pressure, 0.0f, time += 10);
    }

    /** Moves the pointer, no button held, to a canvas point. */
    void hover_canvas (juce::Point<float> at)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        static juce::int64 time = 500000;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, editor->getLocalPoint (&root(), at), {},
                                juce::MouseInputSource::defaultPressure, 0.0f, time += 10);
    }

    std::unique_ptr<Editor> editor = open_editor (processor);
};
} // namespace vamba::test

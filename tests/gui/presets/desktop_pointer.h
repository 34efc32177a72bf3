#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/gui/shell/window_atoms.h"

namespace vamba::test
{
/** The message thread and display for component tests that need no processor. */
struct Gui_Session
{
    /** Before the framework first opens the display. */
    struct Atoms
    {
        Atoms() { create_window_manager_atoms(); }
    } atoms;
    juce::ScopedJuceInitialiser_GUI message_manager;
};

/** A window on the (virtual) display holding the components under test, and a pointer that moves,
    presses and releases through the window's peer as the display delivers a hand's gestures: the
    component under the point gets the events, and so do its mouse listeners. */
struct Desktop_Pointer
{
    Desktop_Pointer (int width, int height)
    {
        window.setBounds (0, 0, width, height);
        window.setOpaque (true);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~Desktop_Pointer()
    {
        window.removeAllChildren();
        window.removeFromDesktop();
    }

    void place (juce::Component& component, juce::Rectangle<int> bounds)
    {
        window.addAndMakeVisible (component);
        component.setBounds (bounds);
    }

    /** The point of `component` at `local`, in the window. */
    juce::Point<float> at (juce::Component& component, juce::Point<float> local) { return window.getLocalPoint (&component, local); }

    void move (juce::Point<float> to)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleMouseEvent (type, to, {}, juce::MouseInputSource::defaultPressure, 0.0f, time += 10);
    }

    /** A press and release at one point; presses far apart in time never make a double click. */
    void click (juce::Point<float> point)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        time += 1000;
        peer->handleMouseEvent (type, point, {}, juce::MouseInputSource::defaultPressure, 0.0f, time += 10);
        peer->handleMouseEvent (type, point, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f, time += 10);
        peer->handleMouseEvent (type, point, {}, juce::MouseInputSource::defaultPressure, 0.0f, time += 10);
    }

    /** Two quick presses at one point, within the double-click time. */
    void double_click (juce::Point<float> point)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        time += 1000;
        peer->handleMouseEvent (type, point, {}, juce::MouseInputSource::defaultPressure, 0.0f, time += 10);
        for (int press = 0; press < 2; ++press)
        {
            peer->handleMouseEvent (type, point, juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f, time += 20);
            peer->handleMouseEvent (type, point, {}, juce::MouseInputSource::defaultPressure, 0.0f, time += 20);
        }
    }

    /** Moves the pointer off every component under test. */
    void leave() { move ({ -50.0f, -50.0f }); }

    static constexpr auto type = juce::MouseInputSource::InputSourceType::mouse;
    juce::int64 time = 100000;
    juce::Component window;
};

/** A component's look at scale 1. */
inline juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** The pixel at a point of an image, as the screen shows it (alpha ignored). */
inline juce::uint32 rgb_at (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB() | 0xFF000000u;
}
} // namespace vamba::test

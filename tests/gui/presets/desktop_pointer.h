#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "testing/pointer.h"
#include "testing/window_atoms.h"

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

    void move (juce::Point<float> to) { pointer::move (window, to); }

    /** A press and release at one point; presses far apart in time never make a double click. */
    void click (juce::Point<float> point) { pointer::click (window, point); }

    /** Two quick presses at one point, within the double-click time. */
    void double_click (juce::Point<float> point) { pointer::double_click (window, point); }

    /** Moves the pointer off every component under test. */
    void leave() { move ({ -50.0f, -50.0f }); }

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

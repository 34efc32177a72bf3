#pragma once

#include <initializer_list>
#include <optional>
#include <stdexcept>

#include <juce_gui_basics/juce_gui_basics.h>

#include "testing/display_focus.h"

/** A person's mouse over the windows on the (virtual) display. Each gesture goes through the peer
    of the window holding the component, as the display delivers it: the component under the point
    gets the events, and so do its mouse listeners. A point is given on a component, in that
    component's own units; the component must be showing in a window on the desktop.

    One clock serves every gesture, so event times only move forward. A click, double click or drag
    begins a second after the last event, so it is never part of an earlier press; its own events
    follow each other closely, as a hand makes them. Keys held with a gesture (Alt, Ctrl, Shift in
    `mods`) are held for its length, with any the test holds already: the framework reads them from
    its record of the keyboard, not from the mouse event. */
namespace vamba::test::pointer
{
inline const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };

/** The time between one gesture and the next: past the double-click time, so two clicks in a row
    stay two single clicks. */
inline constexpr int pause_ms = 1000;

inline juce::Point<float> centre_of (juce::Component& component) { return component.getLocalBounds().toFloat().getCentre(); }

namespace detail
{
    inline juce::int64 clock = 1'000'000;

    /** Holds the keys of `mods` in the framework's record of the keyboard for a scope, on top of
        any a test holds already. */
    struct Held_Keys
    {
        explicit Held_Keys (juce::ModifierKeys mods) : before (juce::ModifierKeys::currentModifiers)
        {
            juce::ModifierKeys::currentModifiers = before.withFlags (mods.withoutMouseButtons().getRawFlags());
        }
        ~Held_Keys() { juce::ModifierKeys::currentModifiers = before; }
        Held_Keys (const Held_Keys&) = delete;
        Held_Keys& operator= (const Held_Keys&) = delete;

        juce::ModifierKeys before;
    };

    /** The buttons of `mods`; the left one when it names none. */
    inline juce::ModifierKeys buttons_of (juce::ModifierKeys mods)
    {
        const auto buttons = mods.withOnlyMouseButtons();
        return buttons.isAnyMouseButtonDown() ? buttons : left;
    }

    inline juce::Component& window_of (juce::Component& on)
    {
        // The person works in this window: what a click focuses stays focused.
        keep_keyboard_focus_in_this_process();
        auto* window = on.getTopLevelComponent();
        if (window == nullptr || window->getPeer() == nullptr)
            throw std::logic_error ("the pointer's component is not in a window on the desktop");
        return *window;
    }

    inline void send (juce::Component& on, juce::Point<float> at, juce::ModifierKeys buttons, int after_ms)
    {
        auto& window = window_of (on);
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                            window.getLocalPoint (&on, at),
                                            buttons,
                                            juce::MouseInputSource::defaultPressure,
                                            0.0f,
                                            clock += after_ms);
    }
} // namespace detail

/** The pointer moves to a point, no button held. */
inline void move (juce::Component& on, juce::Point<float> at, int after_ms = 10) { detail::send (on, at, {}, after_ms); }

/** A button goes down at a point: the left one unless `mods` names another. */
inline void press (juce::Component& on, juce::Point<float> at, juce::ModifierKeys mods = left, int after_ms = 10)
{
    detail::send (on, at, detail::buttons_of (mods), after_ms);
}

/** The pointer moves to a point with the button of `mods` held down. */
inline void drag_to (juce::Component& on, juce::Point<float> at, juce::ModifierKeys mods = left, int after_ms = 10)
{
    detail::send (on, at, detail::buttons_of (mods), after_ms);
}

/** Every button comes up at a point. */
inline void release (juce::Component& on, juce::Point<float> at, int after_ms = 10) { detail::send (on, at, {}, after_ms); }

/** The pointer arrives at a point, and a button goes down and comes up there. */
inline void click (juce::Component& on, juce::Point<float> at, juce::ModifierKeys mods = left)
{
    const detail::Held_Keys keys { mods };
    move (on, at, pause_ms);
    press (on, at, mods);
    release (on, at);
}

inline void click (juce::Component& on, juce::ModifierKeys mods = left) { click (on, centre_of (on), mods); }

/** Two quick presses of the left button at one point, well within the double-click time. */
inline void double_click (juce::Component& on, juce::Point<float> at)
{
    move (on, at, pause_ms);
    for (int count = 0; count < 2; ++count)
    {
        press (on, at, left, 20);
        release (on, at, 20);
    }
}

inline void double_click (juce::Component& on) { double_click (on, centre_of (on)); }

/** A press at `from`, the pointer carried through each of `through` with the button held, and the
    release at the last point reached. */
template <typename Points>
void drag_through (juce::Component& on, juce::Point<float> from, const Points& through, juce::ModifierKeys mods = left)
{
    const detail::Held_Keys keys { mods };
    move (on, from, pause_ms);
    press (on, from, mods);
    auto reached = from;
    for (auto point : through)
        drag_to (on, reached = point, mods);
    release (on, reached);
}

inline void drag_through (juce::Component& on, juce::Point<float> from, std::initializer_list<juce::Point<float>> through, juce::ModifierKeys mods = left)
{
    drag_through<std::initializer_list<juce::Point<float>>> (on, from, through, mods);
}

/** A press at `from`, `steps` even moves to `to` with the button held, the release at `to`. */
inline void drag (juce::Component& on, juce::Point<float> from, juce::Point<float> to, int steps, juce::ModifierKeys mods = left)
{
    const detail::Held_Keys keys { mods };
    move (on, from, pause_ms);
    press (on, from, mods);
    for (int step = 1; step <= steps; ++step)
        drag_to (on, from + (to - from) * ((float) step / (float) steps), mods);
    release (on, to);
}

/** The pointer comes to a point and the wheel turns there by (delta_x, delta_y). */
inline void wheel (juce::Component& on, juce::Point<float> at, float delta_y, float delta_x = 0.0f)
{
    move (on, at);
    juce::MouseWheelDetails details {};
    details.deltaX = delta_x;
    details.deltaY = delta_y;
    auto& window = detail::window_of (on);
    window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                        window.getLocalPoint (&on, at),
                                        detail::clock += 10,
                                        details);
}

/** A mouse event for calling one component's handler directly (mouseMove, mouseDown, ...) as the
    main mouse source delivers it: at `at` on the component, pressed at `down_at` (`at` unless given),
    stamped now. */
inline juce::MouseEvent event_on (juce::Component& component,
                                  juce::Point<float> at,
                                  juce::ModifierKeys mods = {},
                                  int clicks = 1,
                                  std::optional<juce::Point<float>> down_at = std::nullopt)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             at,
             mods,
             juce::MouseInputSource::defaultPressure,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &component,
             &component,
             now,
             down_at.value_or (at),
             now,
             clicks,
             down_at.has_value() && *down_at != at };
}

/** The same, at the middle of the component. */
inline juce::MouseEvent event_on (juce::Component& component, juce::ModifierKeys mods = {})
{
    return event_on (component, centre_of (component), mods);
}
} // namespace vamba::test::pointer

#pragma once

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "testing/display_focus.h"
#include "testing/message_loop.h"

namespace vamba::test
{
/** Keys as the display delivers them: through the window's peer to the focused component (the
    window itself when nothing has the focus), bubbling up its parents until one uses the key.
    Answers whether some component used it; false when `window` is not on the desktop. */
inline bool press_key (juce::Component& window, const juce::KeyPress& key)
{
    keep_keyboard_focus_in_this_process();
    auto* peer = window.getPeer();
    const bool used = peer != nullptr && peer->handleKeyPress (key);
    // What the key posted (a text field's Return and Escape actions) runs before the next key.
    run_messages_for (10);
    return used;
}

inline bool press_key (juce::Component& window, int key_code)
{
    return press_key (window, juce::KeyPress (key_code));
}

/** Types `text` one character at a time, as key presses that carry their characters. Answers how
    many of them some component used. */
inline int type_text (juce::Component& window, const juce::String& text)
{
    int used = 0;
    for (const auto character : text)
        used += press_key (window, juce::KeyPress ((int) character, juce::ModifierKeys(), character)) ? 1 : 0;
    return used;
}
} // namespace vamba::test

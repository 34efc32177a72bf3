#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vamba::gui
{
/** The picture under the pointer while a file is dragged out of the editor: a sheet with a
    waveform, drawn here. Its hot spot is `external_drag_hot_spot`. */
juce::Image external_drag_image();
inline constexpr juce::Point<int> external_drag_hot_spot { 4, 4 };

/** Offers `file` to other applications as a drag that copies, from a press that is still held on
    `source`: the pointer shows `external_drag_image` until the button is released, and a drop on
    a window that takes files hands it the file's address. `on_dropped` runs when such a window
    has taken it. False, and nothing happens, when no button is held (a press the display did not
    make) or the display refuses the pointer. One drag at a time; message thread. */
bool start_external_file_drag (const juce::File& file, juce::Component& source, std::function<void()> on_dropped);

/** True while a drag started here is in progress. */
bool external_file_drag_in_progress();
} // namespace vamba::gui

#pragma once

#include <cstddef>

#include <juce_graphics/juce_graphics.h>

namespace vamba::gui
{
/** How a pad's outline, trace and name are stroked: thin and faint while idle, thick and strong
    while lit, thin again for the one tick of a retrigger so a repeated hit stays visible. */
struct Pad_Style
{
    float thickness;
    float opacity;

    bool operator== (const Pad_Style&) const = default;
};

/** `lit`: selected or flashing; `muted`: silenced by its own mute or another voice's solo. */
constexpr Pad_Style pad_style (bool lit, bool retrigger, bool muted) noexcept
{
    if (! lit || retrigger)
        return { 3.0f, 0.4f };
    return { 7.0f, muted ? 0.55f : 1.0f };
}

/** Voice `index`'s colour with its alpha replaced by `opacity` (0.4 gives 102, 0.55 gives 140). */
juce::Colour pad_colour (size_t index, float opacity) noexcept;

/** The two notes that play voice `index`, as the MIDI view shows them: "C1/C3" for kick a. Note 60
    is in octave 3, the octave numbering of most hosts' piano rolls. */
juce::String pad_note_text (size_t index);
} // namespace vamba::gui

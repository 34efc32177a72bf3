#pragma once

#include <array>
#include <cstddef>

#include <juce_graphics/juce_graphics.h>

namespace vamba::gui
{
namespace constants
{
    /** The one strong colour of each drum voice, in voice order: every per-voice control and view
        marks its voice with it. */
    inline const std::array<juce::Colour, 18> voice_colours {
        juce::Colour (0xFFFFC180u), // Kick_A
        juce::Colour (0xFFFFAB51u), // Kick_B
        juce::Colour (0xFFFFE080u), // Snare_A
        juce::Colour (0xFFFFD452u), // Snare_B
        juce::Colour (0xFFA3E865u), // High_Hat_Closed_A
        juce::Colour (0xFF80FFC2u), // High_Hat_Closed_B
        juce::Colour (0xFF52FFABu), // High_Hat_Open
        juce::Colour (0xFF80FFE0u), // Tom_Low
        juce::Colour (0xFF52FFD4u), // Tom_High
        juce::Colour (0xFF78F2FFu), // Clap
        juce::Colour (0xFFA9C7FFu), // Rimshot
        juce::Colour (0xFF8AB3FFu), // Conga_Low
        juce::Colour (0xFFC0BBFFu), // Conga_High
        juce::Colour (0xFFA59EFFu), // Ride
        juce::Colour (0xFFCDA5FFu), // Tonal
        juce::Colour (0xFFF3A5FFu), // Cowbell
        juce::Colour (0xFFFFA5E7u), // Block
        juce::Colour (0xFFFFA5A5u), // Crash
    };

    /** The colour of voice number `index`; a number past the last voice takes the first voice's. */
    inline juce::Colour voice_colour (size_t index) noexcept
    {
        return voice_colours[index < voice_colours.size() ? index : 0];
    }
} // namespace constants

/** The editor's shared colours: its panel text and popup fill, the preset browser's greys, its
    green and the four colour-tag colours. */
namespace colours
{
    /** The light grey of texts, rings and thumbs on the editor's panels. */
    inline const juce::Colour panelTextColour { 0xFFE5E5E5u };
    /** The nearly opaque dark fill of popup menus, dialogs and tooltips. */
    inline const juce::Colour popupFillColour { 0xF71F1F1Fu };

    inline const juce::Colour lightButtonColour { 0xFFF0F0F0u };
    inline const juce::Colour presetsGreyColour { 0xFF777777u };
    inline const juce::Colour presetsPacksTextColour { 0xFFB8B8B8u };
    inline const juce::Colour presetsShopPacksColour { 0xFF65FF82u };
    inline const juce::Colour presetsOutlineGreyColour { 0xFF5A5A5Au };
    inline const juce::Colour presetsConfirmCancelGreen { 0xFF65FF82u };
    // One per preset colour tag, in the tags' order: grey, yellow, orange, red.
    inline const juce::Colour presetTagGreyColour { 0xFF404040u };
    inline const juce::Colour presetTagYellowColour { 0xFFDFE648u };
    inline const juce::Colour presetTagOrangeColour { 0xFFF2822Eu };
    inline const juce::Colour presetTagRedColour { 0xFFEB3535u };
} // namespace colours
} // namespace vamba::gui

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vamba::gui
{
/** Names a tooltip text; every control with a tooltip carries one. `None` shows none. */
enum class Tooltip_Id : uint32_t
{
    None,
    Drag_Export,
    Reset_All,
    Voice_Calibration,
    Effects_Calibration,
    Duck_Inputs,
    Preset_Browser,
    Save_Preset,
    Randomize_All,
    Randomize_Voice,
    Notes_Hz,
    Voice_Preset_Browser,
    Save_Voice_Preset,
    Mixer_View,
    Midi_Notes,
};

/** The tooltip texts, one per `Tooltip_Id` in the same order. */
inline constexpr std::array<std::string_view, 15> tooltips_map {
    "",
    "Click+drag to export sample to DAW or folder",
    "Reset all settings back to their default values",
    "Open voice calibration menu",
    "Open effects calibration menu",
    "Select ducking sidechain inputs",
    "Open preset browser",
    "Save preset",
    "Use Alt+click to also randomize calibration",
    "Use Alt+click to also randomize calibration", // the voices' dice say the same as the top bar's
    "Toggle between notes and Hz",
    "Open voice preset browser",
    "Save voice preset",
    "Open and close the mixer view",
    "Click for MIDI notes overview",
};

static_assert (tooltips_map.size() == static_cast<size_t> (Tooltip_Id::Midi_Notes) + 1);

/** The text of `id`; an id past the last one reads the empty text of `None`. */
constexpr std::string_view tooltip_text (Tooltip_Id id) noexcept
{
    const auto index = static_cast<size_t> (id);
    return tooltips_map[index < tooltips_map.size() ? index : 0];
}
} // namespace vamba::gui

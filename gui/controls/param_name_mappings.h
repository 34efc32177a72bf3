#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace vamba::gui::constants
{
/** One row of the short-label table: the tail of a voice parameter's display name (the part after
    the voice's name and a blank) and the label the slider shows under itself. */
struct Param_Name_Mapping
{
    std::string_view name_tail;
    std::string_view label;
};

/** A constant map with exact text lookup; the rows stay in the order they were written. */
template <size_t N>
struct Param_Name_Table
{
    std::array<Param_Name_Mapping, N> rows;

    /** The label of `name_tail`, or nothing when the tail is not a key. */
    constexpr std::optional<std::string_view> find (std::string_view name_tail) const noexcept
    {
        for (const auto& row : rows)
            if (row.name_tail == name_tail)
                return row.label;
        return std::nullopt;
    }

    static constexpr size_t size() noexcept { return N; }
};

/** The short labels under the edit pages' sliders. Most names fit and stay as they are; the long
    ones are cut to what a 62-unit fader has room for. */
inline constexpr Param_Name_Table<57> param_name_mappings { { {
    { "cutoff", "cutoff" },
    { "tame", "tame" },
    { "shape", "shape" },
    { "length", "length" },
    { "amplitude", "amp" },
    { "frequency", "freq" },
    { "decay", "decay" },
    { "body", "body" },
    { "click", "click" },
    { "spark", "spark" },
    { "sizzle", "sizzle" },
    { "size", "size" },
    { "repitch", "repitch" },
    { "pitch", "pitch" },
    { "brightness", "bright" },
    { "low cut", "low cut" },
    { "depth", "depth" },
    { "tone", "tone" },
    { "attack", "attack" },
    { "ring", "ring" },
    { "bell", "bell" },
    { "snappy", "snappy" },
    { "resonance", "reso" },
    { "warp", "warp" },
    { "slap", "slap" },
    { "rumble", "rumble" },
    { "sustain", "sustain" },
    { "damp", "damp" },
    { "feedback", "feedback" },
    { "pitch 1", "pitch 1" },
    { "pitch 2", "pitch 2" },
    { "hands", "hands" },
    { "spread", "spread" },
    { "early decay", "early" },
    { "late decay", "late" },
    { "harmonics", "harm" },
    { "pulse cutoff", "pulse" },
    { "mod freq", "mod freq" },
    { "mod depth", "mod dep" },
    { "precision", "precision" },
    { "water", "water" },
    { "swing", "swing" },
    { "force", "force" },
    { "osc 1", "osc 1" },
    { "osc 2", "osc 2" },
    { "damping", "damp" },
    { "noise", "noise" },
    { "subharmonics", "sub" },
    { "exciter", "exciter" },
    { "tilt", "tilt" },
    { "saturation", "satur" },
    { "dispersion", "disper" },
    { "compression", "comp" },
    { "ring mod", "ring" },
    { "drive", "drive" },
    { "eq", "eq" },
    { "reverb level", "reverb" },
} } };
} // namespace vamba::gui::constants

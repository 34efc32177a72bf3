#pragma once

#include "platform/enum_names.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vamba
{
/** The eighteen drum voices. Every per-voice array is indexed by this order, and the enumerator names
    appear as text in ducking identifiers and voice-preset folder names, so neither may change. */
enum class Voice
{
    Kick_A,
    Kick_B,
    Snare_A,
    Snare_B,
    High_Hat_Closed_A,
    High_Hat_Closed_B,
    High_Hat_Open,
    Tom_Low,
    Tom_High,
    Clap,
    Rimshot,
    Conga_Low,
    Conga_High,
    Ride,
    Tonal,
    Cowbell,
    Block,
    Crash,
};

template <>
struct enum_table<Voice>
{
    static constexpr std::array<enum_entry<Voice>, 18> entries { {
        { Voice::Kick_A, "Kick_A" },
        { Voice::Kick_B, "Kick_B" },
        { Voice::Snare_A, "Snare_A" },
        { Voice::Snare_B, "Snare_B" },
        { Voice::High_Hat_Closed_A, "High_Hat_Closed_A" },
        { Voice::High_Hat_Closed_B, "High_Hat_Closed_B" },
        { Voice::High_Hat_Open, "High_Hat_Open" },
        { Voice::Tom_Low, "Tom_Low" },
        { Voice::Tom_High, "Tom_High" },
        { Voice::Clap, "Clap" },
        { Voice::Rimshot, "Rimshot" },
        { Voice::Conga_Low, "Conga_Low" },
        { Voice::Conga_High, "Conga_High" },
        { Voice::Ride, "Ride" },
        { Voice::Tonal, "Tonal" },
        { Voice::Cowbell, "Cowbell" },
        { Voice::Block, "Block" },
        { Voice::Crash, "Crash" },
    } };
};

inline constexpr std::size_t num_voices = enum_count<Voice>();

/** A voice's position in every per-voice array. */
constexpr std::size_t voice_index (Voice v) noexcept { return static_cast<std::size_t> (v); }
} // namespace vamba

namespace vamba::constants
{
/** The short names shown on the pads, mixer strips, routing rows and host note names (at most seven characters). */
inline constexpr std::array<std::string_view, 18> voice_names {
    "kick a", "kick b", "snare a", "snare b", "hat a", "hat b", "hat op", "tom l", "tom h",
    "clap", "rimshot", "conga l", "conga h", "ride", "tonal", "cowbell", "block", "crash",
};

/** The voices' own names, which begin the display names of their parameters and name their mixer groups. */
inline constexpr std::array<std::string_view, 18> voice_display_names {
    "kick a", "kick b", "snare a", "snare b", "hat a", "hat b", "hat op", "tom low", "tom high",
    "clap", "rim", "conga low", "conga high", "ride", "tonal", "cowbell", "block", "crash",
};

/** MIDI notes: voice v plays on note 60 + v (and on the note 24 lower). */
inline constexpr std::array<int16_t, 18> voice_notes {
    60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77,
};

/** Parameter identifier prefixes, in voice order. */
inline constexpr std::array<std::string_view, 18> voice_param_prefixes {
    "kick_a_", "kick_b_", "snare_a_", "snare_b_", "hat_a_", "hat_b_", "hat_open_", "tom_low_", "tom_high_",
    "clap_", "rim_", "cong_low_", "cong_hi_", "ride_", "tonal_", "cowbell_", "block_", "crash_",
};
} // namespace vamba::constants

#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include <juce_core/juce_core.h>

#include "framework/float_parameter.h"

namespace vamba::state
{
class State;

/** One entry of a randomiser list. An empty entry is skipped; a calibration entry returns to its
    default half of the time. */
struct Random_Param
{
    chowdsp::FloatParameter* param = nullptr;
    bool calibration = false;
};

/** The parameters of one voice that the randomiser collects, as the voice and its effect chain hand
    them out: its five main knobs (empty entries stay empty), whether it has an effect chain, the
    chain's main controls (at most four are taken), its reverb send level, and the parameters of the
    voice's and the chain's calibration groups, group after group. */
struct Random_Param_Sources
{
    std::array<chowdsp::FloatParameter*, 5> main {};
    bool has_effects_chain = false;
    std::span<chowdsp::FloatParameter* const> effects {};
    chowdsp::FloatParameter* send_level = nullptr;
    std::span<chowdsp::FloatParameter* const> main_calibration {};
    std::span<chowdsp::FloatParameter* const> effects_calibration {};
};

/** Appends one entry at `count` and counts it; returns false (appending nothing) when the list is full. */
bool push_random_param (std::span<Random_Param> list, std::size_t& count, chowdsp::FloatParameter* param, bool calibration);

/** Appends a voice's entries: with `main` its five main knobs; with `effects` four entries for the
    chain's main controls (empty where missing) and the send level; with `calibration` the calibration
    groups (marked) of the voice (with `main`) and of the chain (with `effects`, when it has one).
    Every write is checked against the list's size; returns false when something did not fit. */
bool push_random_params (std::span<Random_Param> list,
                         std::size_t& count,
                         const Random_Param_Sources& voice,
                         bool main,
                         bool effects,
                         bool calibration);

/** The whole-instrument randomise's additions with Alt, all marked: every float parameter of the
    "Reverb" group, "send_low_cut", "send_high_cut", "humanize_params_x", "humanize_time_x",
    "humanize_accent_x". Returns false when something did not fit. */
bool push_random_master_params (std::span<Random_Param> list, std::size_t& count, State& state);

/** Logs `text`, then gives every entry a new value by the randomiser's rules, drawing from the
    process-wide generator. Message thread. */
void randomize_params (State& state, std::span<Random_Param> list, std::string_view text);

/** The rules themselves, with the generator given; `kickADrive0` (may be null) bounds "kick_a_drive1". */
void randomize_params (std::span<Random_Param> list, juce::Random& random, const chowdsp::FloatParameter* kickADrive0);
} // namespace vamba::state

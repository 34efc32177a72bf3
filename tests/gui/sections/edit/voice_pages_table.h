/*
 * Tables what each voice's synthesis and effects pages are expected to show, for tests to check
 * against. Each Voice_Pages_Case gives a voice, its parameter-id prefix, its five synthesis
 * parameter ids with their labels and flags, and the Chain it uses. effects_page_of maps that
 * Chain to its Effects_Page_Case by using the enumerator's value as an index into effects_pages.
 * So the row order of effects_pages must follow the order of Chain's enumerators.
 */
#pragma once

#include <array>
#include <string_view>

#include "dsp/params/voice.h"

namespace vamba::test
{
/** The effect chain that serves a voice, which fixes what its effects page shows. */
enum class Chain
{
    // The enumerators run from Kick = 0 to Tonal = 4, and these values index effects_pages, so
    // reordering either list breaks effects_page_of.
    Kick,
    Snare_Clap,
    Hat,
    Cymbal,
    Tonal,
};

struct Effects_Page_Case
{
    // effects_page_of never reads this field, so it must equal the row's own position in
    // effects_pages.
    Chain chain;
    // Five labels, left to right: the four main effect knobs, then the reverb send.
    std::array<std::string_view, 5> labels;
    /** Which sliders grow from the middle. */
    std::array<bool, 5> bipolar;
};

// The four main effect knobs of each chain in chain order, then the reverb send; only the tilt
// equaliser sweeps both ways. The cymbal equaliser's amount is named "<voice> shape", so its label
// is "shape".
inline constexpr std::array<Effects_Page_Case, 5> effects_pages { {
    { Chain::Kick, { "sub", "exciter", "tilt", "satur", "reverb" }, { false, false, true, false, false } },
    { Chain::Snare_Clap, { "disper", "exciter", "satur", "comp", "reverb" }, {} },
    { Chain::Hat, { "ring", "exciter", "tilt", "satur", "reverb" }, { false, false, true, false, false } },
    { Chain::Cymbal, { "ring", "tilt", "shape", "satur", "reverb" }, { false, true, false, false, false } },
    { Chain::Tonal, { "exciter", "drive", "satur", "comp", "reverb" }, {} },
} };

/** What the synthesis and effects pages show for one voice. Flags: 'b' the slider grows from the
    middle, 'i' it is upside down, '.' neither. */
struct Voice_Pages_Case
{
    Voice voice;
    /** Every parameter of the voice (and of its mixer strip) starts with it. */
    std::string_view id_prefix;
    // Full parameter ids in slider order; every one shown begins with this row's id_prefix.
    std::array<std::string_view, 5> synth_ids;
    // Matched by position to synth_ids, and a label need not echo its id: for Kick_A,
    // "kick_a_q_val" is shown as "shape".
    std::array<std::string_view, 5> synth_labels;
    // One character per slider in the same order. For Snare_A, "ibi.." means size is upside down,
    // repitch grows from the middle, ring is upside down, and the last two are plain.
    std::string_view synth_flags;
    // Several voices share a chain; Clap, Rimshot and Block, for instance, all use Snare_Clap.
    Chain chain;
};

// Eighteen rows, one per voice. Toms, congas and Tonal share the Tonal chain, while Ride, Cowbell
// and Crash share Cymbal.
inline constexpr std::array<Voice_Pages_Case, 18> voice_pages { {
    { Voice::Kick_A, "kick_a_", { "kick_a_frequency", "kick_a_length", "kick_a_q_val", "kick_a_tone", "kick_a_cutoff" },
      { "freq", "length", "shape", "click", "tame" }, ".....", Chain::Kick },
    { Voice::Kick_B, "kick_b_", { "kick_b_frequency", "kick_b_decay", "kick_b_pitch_mod", "kick_b_tone", "kick_b_trig_amp" },
      { "freq", "length", "body", "click", "drive" }, ".....", Chain::Kick },
    { Voice::Snare_A, "snare_a_", { "snare_a_snare_size", "snare_a_repitch_repitch", "snare_a_snare_decay01", "snare_a_noise_decay", "snare_a_noise_level" },
      { "size", "repitch", "ring", "sizzle", "spark" }, "ibi..", Chain::Snare_Clap },
    { Voice::Snare_B, "snare_b_", { "snare_b_snare_freq", "snare_b_repitch_repitch", "snare_b_snare_decay", "snare_b_noise_decay", "snare_b_noise_level" },
      { "freq", "repitch", "body", "sizzle", "spark" }, ".b...", Chain::Snare_Clap },
    { Voice::High_Hat_Closed_A, "hat_a_", { "hat_a_brightness", "hat_a_pitch", "hat_a_decay", "hat_a_tone", "hat_a_lo_cut" },
      { "bright", "repitch", "decay", "tone", "cutoff" }, ".b...", Chain::Hat },
    { Voice::High_Hat_Closed_B, "hat_b_", { "hat_b_brightness", "hat_b_pitch", "hat_b_decay", "hat_b_fm_depth", "hat_b_lo_cut" },
      { "bright", "repitch", "decay", "depth", "cutoff" }, ".....", Chain::Hat },
    { Voice::High_Hat_Open, "hat_open_", { "hat_open_brightness", "hat_open_pitch", "hat_open_decay", "hat_open_attack", "hat_open_lo_cut" },
      { "bright", "repitch", "decay", "attack", "cutoff" }, ".....", Chain::Hat },
    { Voice::Tom_Low, "tom_low_", { "tom_low_pitch", "tom_low_sustain", "tom_low_q", "tom_low_rumble", "tom_low_pulse_cutoff" },
      { "freq", "sustain", "length", "rumble", "pulse" }, ".....", Chain::Tonal },
    { Voice::Tom_High, "tom_high_", { "tom_high_pitch", "tom_high_sustain", "tom_high_q", "tom_high_rumble", "tom_high_pulse_cutoff" },
      { "freq", "sustain", "length", "rumble", "pulse" }, ".....", Chain::Tonal },
    { Voice::Clap, "clap_", { "clap_resfreq", "clap_num_hands", "clap_spread", "clap_early_decay", "clap_late_decay" },
      { "pitch", "hands", "spread", "early", "late" }, ".....", Chain::Snare_Clap },
    { Voice::Rimshot, "rim_", { "rim_pitch1", "rim_pitch2", "rim_decay", "rim_snappy", "rim_low_cut" },
      { "pitch 1", "pitch 2", "decay", "snappy", "cutoff" }, ".....", Chain::Snare_Clap },
    { Voice::Conga_Low, "cong_low_", { "cong_low_tone", "cong_low_pitch", "cong_low_decay", "cong_low_bite", "cong_low_pulse_cutoff" },
      { "tone", "pitch", "decay", "slap", "pulse" }, ".....", Chain::Tonal },
    { Voice::Conga_High, "cong_hi_", { "cong_hi_tone", "cong_hi_pitch", "cong_hi_decay", "cong_hi_bite", "cong_hi_pulse_cutoff" },
      { "tone", "pitch", "decay", "slap", "pulse" }, ".....", Chain::Tonal },
    { Voice::Ride, "ride_", { "ride_repitch_repitch", "ride_decay", "ride_ring", "ride_noise_cutoff", "ride_cutoff" },
      { "repitch", "length", "bell", "noise", "cutoff" }, "b....", Chain::Cymbal },
    { Voice::Tonal, "tonal_", { "tonal_frequency", "tonal_decay", "tonal_harmonics", "tonal_pulse_cutoff", "tonal_tonality" },
      { "freq", "decay", "harm", "pulse", "force" }, "....b", Chain::Tonal },
    { Voice::Cowbell, "cowbell_", { "cowbell_pitch", "cowbell_gain_osc1", "cowbell_gain_osc2", "cowbell_snappy", "cowbell_cutoff" },
      { "pitch", "osc 1", "osc 2", "snappy", "cutoff" }, "b....", Chain::Cymbal },
    { Voice::Block, "block_", { "block_freq", "block_fb", "block_decay", "block_tone", "block_cutoff" },
      { "freq", "reso", "decay", "tone", "cutoff" }, ".....", Chain::Snare_Clap },
    { Voice::Crash, "crash_", { "crash_low_cut", "crash_decay", "crash_pitch", "crash_noise_q", "crash_warp" },
      { "freq", "length", "pitch", "reso", "warp" }, ".....", Chain::Cymbal },
} };

// Returns a reference into the constexpr table, which lives for the whole program. For example,
// Chain::Cymbal has value 3 and gets the row labelled "ring", "tilt", "shape".
inline const Effects_Page_Case& effects_page_of (Chain chain)
{
    // The cast is needed because an enum class does not convert to an index on its own.
    return effects_pages[static_cast<size_t> (chain)];
}
} // namespace vamba::test

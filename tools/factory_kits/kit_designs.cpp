/*
 * Defines the twelve factory kit designs, each a name and a list of parameter settings made by a
 * function of its own. Each list starts as a copy of balanced_levels, the mixer gains of all
 * eighteen voices, and a Settings builder then trims those gains in dB or appends more settings. A
 * voice's setting id is its parameter prefix joined to a control name; the reverb, master and
 * humanize settings take their whole id. kit_designs builds the table on its first call and
 * returns the same vector on every call after.
 */
#include "factory_kits/kit_designs.h"

#include <initializer_list>

#include "dsp/params/voice.h"

namespace vamba::factory
{
namespace
{
    // Copies the voice's entry of constants::voice_param_prefixes, found through voice_index, into
    // a std::string that control names can be appended to.
    std::string prefix (Voice voice) { return std::string (constants::voice_param_prefixes[voice_index (voice)]); }

    /** The voices' parameter prefixes, by the names the designs use. */
    const std::string kickA = prefix (Voice::Kick_A), kickB = prefix (Voice::Kick_B);
    // Like the line above, each of these strings holds one voice's prefix and is built once, when
    // this file's statics are initialised; the kit functions below only read them.
    const std::string snareA = prefix (Voice::Snare_A), snareB = prefix (Voice::Snare_B);
    const std::string hatA = prefix (Voice::High_Hat_Closed_A), hatB = prefix (Voice::High_Hat_Closed_B), hatOpen = prefix (Voice::High_Hat_Open);
    const std::string tomLow = prefix (Voice::Tom_Low), tomHigh = prefix (Voice::Tom_High);
    const std::string clap = prefix (Voice::Clap), rim = prefix (Voice::Rimshot);
    const std::string congaLow = prefix (Voice::Conga_Low), congaHigh = prefix (Voice::Conga_High);
    const std::string ride = prefix (Voice::Ride), tonal = prefix (Voice::Tonal), cowbell = prefix (Voice::Cowbell);
    const std::string block = prefix (Voice::Block), crash = prefix (Voice::Crash);

    // All eighteen voices, in the same order as balanced_levels; a kit passes it where one control
    // or one trim goes to every voice.
    const std::initializer_list<std::string> allVoices { kickA, kickB, snareA, snareB, hatA, hatB, hatOpen, tomLow, tomHigh,
                                                         clap, rim, congaLow, congaHigh, ride, tonal, cowbell, block, crash };

    /** Each voice's mixer level in a balanced kit. The voices leave their cores at very different
        levels (the toms, the rim and the congas some 30 dB above the hats and the ride at the same
        velocity); these gains bring every voice's loudest hit to about -6 dBFS before the master
        chain (the kick a little above, the hats and cymbals below), so a whole kit stays under the
        clipper's ceiling. Every kit starts here and trims. */
    const std::vector<Setting> balanced_levels {
        { "kick_a_mixer_gain", -8.0f },  { "kick_b_mixer_gain", -3.0f },   { "snare_a_mixer_gain", -10.0f },
        { "snare_b_mixer_gain", -12.0f }, { "hat_a_mixer_gain", -2.0f },   { "hat_b_mixer_gain", 3.0f },
        { "hat_open_mixer_gain", 8.0f },  { "tom_low_mixer_gain", -14.0f }, { "tom_high_mixer_gain", -15.0f },
        { "clap_mixer_gain", -3.0f },     { "rim_mixer_gain", -17.0f },     { "cong_low_mixer_gain", -14.0f },
        { "cong_hi_mixer_gain", -16.0f }, { "ride_mixer_gain", 8.0f },      { "tonal_mixer_gain", -10.0f },
        { "cowbell_mixer_gain", -1.0f },  { "block_mixer_gain", -15.0f },   { "crash_mixer_gain", 1.0f },
    };

    /** Builds a kit's settings on the balanced levels: one parameter, the same control of several
        voices, or a voice's level trimmed from its balanced one. */
    struct Settings
    {
        // Every Settings starts from its own copy of the balanced levels, so one kit's trims and
        // settings never reach another kit's list.
        std::vector<Setting> list = balanced_levels;

        // Adds db to every entry whose id is the voice's prefix followed by "mixer_gain", an entry
        // appended by set included; when none matches, the list stays as it was. Trims add up: in
        // iron_works kick A goes -8 - 2 - 4 - 1.5 = -15.5 dB.
        Settings& trim (const std::string& voice, float db)
        {
            // Goes through the whole list rather than stopping at the first match, so each
            // matching entry gets the trim.
            for (auto& setting : list)
                if (setting.id == voice + "mixer_gain")
                    setting.value += db;
            return *this;
        }

        // Trims each voice in turn; a voice named twice in the list is trimmed twice.
        Settings& trim (std::initializer_list<std::string> voices, float db)
        {
            for (const auto& voice : voices)
                trim (voice, db);
            return *this;
        }

        // Appends without looking for an earlier entry of the same id, so a list can hold one id
        // more than once, in the order the calls were made: wide_hall holds "reverb_level" at -6
        // and then at -3.
        Settings& set (const std::string& id, float value)
        {
            list.push_back ({ id, value });
            return *this;
        }

        // The id is the voice's prefix followed directly by the control name; nothing is put
        // between them.
        Settings& set (const std::string& voice, const std::string& control, float value) { return set (voice + control, value); }

        // Appends one setting per voice, in the order the voices are given, all with the same
        // value.
        Settings& each (std::initializer_list<std::string> voices, const std::string& control, float value)
        {
            for (const auto& voice : voices)
                set (voice, control, value);
            return *this;
        }
    };

    // A tight electronic kit: short, punchy and clean, the hats and toms spread a little.
    std::vector<Setting> analog_tight()
    {
        Settings s;
        s.set (kickA, "frequency", 56.0f).set (kickA, "length", 0.28f).set (kickA, "tone", 4200.0f).set (kickA, "transients_trans", 0.8f);
        // Kick A ends at -8 + 1 = -7 dB and kick B at -3 - 2 = -5 dB.
        s.trim (kickA, 1.0f).set (kickB, "decay", 0.2f).trim (kickB, -2.0f);
        s.set (snareA, "noise_decay", 95.0f).set (snareA, "snare_decay01", 70.0f).set (snareA, "transients_trans", 0.6f);
        s.set (snareB, "noise_decay", 60.0f).set (snareB, "snare_decay", 0.2f);
        s.each ({ hatA, hatB }, "decay", 22.0f).set (hatOpen, "decay", 420.0f);
        s.set (hatA, "mixer_pan", 0.25f).set (hatB, "mixer_pan", -0.25f).set (hatOpen, "mixer_pan", 0.2f);
        s.each ({ tomLow, tomHigh }, "sustain", 0.3f).set (tomLow, "mixer_pan", -0.3f).set (tomHigh, "mixer_pan", 0.3f);
        s.set (congaLow, "decay", 0.45f).set (congaHigh, "decay", 0.45f).set (congaLow, "mixer_pan", -0.4f).set (congaHigh, "mixer_pan", 0.4f);
        // Crash ends at 1 - 3 = -2 dB.
        s.set (crash, "decay", 650.0f).trim (crash, -3.0f).set (ride, "decay", 400.0f).set (ride, "mixer_pan", 0.35f);
        s.set (clap, "late_decay", 25.0f);
        s.set (tonal, "decay", 400.0f).trim (tonal, -3.0f);
        // The group trim adds 4 dB to each: hat A goes from -2 to 2 dB, hat B from 3 to 7, the
        // open hat and the ride from 8 to 12.
        s.trim ({ hatA, hatB, hatOpen, ride }, 4.0f).each ({ hatA, hatB }, "exciter_mix", 0.35f).set (hatA, "brightness", 14000.0f);
        s.set (kickA, "sub_amount", 0.6f).set (kickA, "exciter_mix", 0.6f);
        return s.list;
    }

    // A booming 808-style kit: long tuned kick and toms, the classic two-tone cowbell, a wide clap.
    std::vector<Setting> boom_eight()
    {
        Settings s;
        s.set (kickA, "frequency", 44.0f).set (kickA, "length", 0.92f).set (kickA, "tone", 900.0f).set (kickA, "cutoff", 900.0f);
        s.set (kickA, "sub_amount", 0.75f).set (kickA, "sub_depth", 0.9f).trim (kickA, 2.0f);
        s.set (kickB, "frequency", 48.0f).set (kickB, "decay", 0.85f).trim (kickB, 0.0f);
        // The trim goes to snare A, which ends at -10 - 4 = -14 dB; snare B keeps its balanced -12
        // dB.
        s.set (snareB, "snare_decay", 0.55f).set (snareB, "noise_decay", 150.0f).trim (snareA, -4.0f);
        s.set (clap, "late_decay", 80.0f).set (clap, "spread", 30.0f).set (clap, "mixer_sends_level_1", -22.0f);
        s.each ({ tomLow, tomHigh }, "sustain", 0.8f).set (tomLow, "pitch", 0.4f).set (tomHigh, "pitch", 0.5f);
        s.trim ({ tomLow, tomHigh }, 1.0f);
        // The cowbell ends at -1 - 1 = -2 dB.
        s.set (cowbell, "pitch_osc1", 800.0f).set (cowbell, "pitch_osc2", 540.0f).set (cowbell, "snappy", 0.05f).trim (cowbell, -1.0f);
        s.each ({ congaLow, congaHigh }, "decay", 0.85f).set (hatOpen, "decay", 700.0f);
        s.set (tonal, "decay", 1200.0f).set (tonal, "frequency", 110.0f).trim (tonal, -2.0f);
        return s.list;
    }

    // A bright percussion kit: high congas with bite, a sharp block and rim, open air on top.
    std::vector<Setting> bright_percussion()
    {
        Settings s;
        // Kick A ends at -8 - 5 = -13 dB; the next line leaves kick B at -3 - 6 = -9 dB.
        s.set (kickA, "frequency", 72.0f).set (kickA, "length", 0.2f).set (kickA, "tone", 6500.0f).trim (kickA, -5.0f);
        s.set (kickB, "frequency", 90.0f).set (kickB, "decay", 0.15f).trim (kickB, -6.0f);
        s.set (congaLow, "pitch", 0.55f).set (congaHigh, "pitch", 0.8f).each ({ congaLow, congaHigh }, "bite", 0.7f);
        s.each ({ congaLow, congaHigh }, "tone", 0.9f).set (congaLow, "mixer_pan", -0.5f).set (congaHigh, "mixer_pan", 0.5f);
        s.set (block, "freq", 1900.0f).set (block, "tone", 1.0f).set (block, "mixer_pan", 0.3f);
        s.set (rim, "pitch1", 0.8f).set (rim, "pitch2", 0.95f).set (rim, "mixer_pan", -0.3f);
        s.set (cowbell, "pitch", 0.6f).set (cowbell, "mixer_pan", 0.25f);
        s.each ({ hatA, hatB, hatOpen }, "brightness", 20000.0f).each ({ hatA, hatB, hatOpen }, "tilt_tilt", 0.6f);
        // Five voices get the same high-pass frequency, one appended entry each.
        s.each ({ snareA, clap, rim, ride, crash }, "filter_hpf_freq_hz", 250.0f);
        s.set (snareA, "noise_cutoff", 16000.0f).set (tonal, "frequency", 640.0f).set (tonal, "decay", 350.0f);
        s.set (tomLow, "pitch", 0.85f).set (tomHigh, "pitch", 0.95f).each ({ tomLow, tomHigh }, "sustain", 0.25f);
        s.set (ride, "cutoff", 10000.0f).set (crash, "low_cut", 6000.0f);
        return s.list;
    }

    // A deep sub kit: the kicks and toms sit an octave down with long sub tails, the top kept soft.
    std::vector<Setting> deep_sub()
    {
        Settings s;
        s.set (kickA, "frequency", 31.0f).set (kickA, "length", 0.85f).set (kickA, "tone", 600.0f).set (kickA, "cutoff", 400.0f);
        s.set (kickA, "sub_amount", 1.0f).set (kickA, "sub_depth", 1.0f).set (kickA, "sub_outlpf", 70.0f).trim (kickA, 2.0f);
        s.set (kickB, "frequency", 34.0f).set (kickB, "decay", 0.8f).set (kickB, "sub_amount", 0.9f).trim (kickB, 0.0f);
        s.set (tomLow, "pitch_low", 50.0f).set (tomLow, "pitch_high", 70.0f).set (tomHigh, "pitch_low", 60.0f).set (tomHigh, "pitch_high", 95.0f);
        s.each ({ tomLow, tomHigh }, "sustain", 0.7f).trim ({ tomLow, tomHigh }, 0.0f);
        s.set (tonal, "frequency", 62.0f).set (tonal, "decay", 1500.0f).trim (tonal, 0.0f);
        // Each of the five top voices loses 6 dB: hat A ends at -8, hat B at -3, the open hat and
        // the ride at 2, the crash at -5.
        s.each ({ hatA, hatB, hatOpen, ride, crash }, "filter_lpf_freq_hz", 7000.0f).trim ({ hatA, hatB, hatOpen, ride, crash }, -6.0f);
        // Snare A ends at -14 dB, snare B at -16 and the clap at -7.
        s.trim (snareA, -4.0f).trim (snareB, -4.0f).trim (clap, -4.0f);
        return s.list;
    }

    // A dry acoustic-ish kit: natural tuning, no effects on the tail, the kit spread as a drummer sits.
    std::vector<Setting> dry_wood()
    {
        Settings s;
        s.set (kickA, "frequency", 62.0f).set (kickA, "length", 0.35f).set (kickA, "cutoff", 1100.0f).set (kickA, "tone", 1500.0f);
        s.set (kickA, "sub_amount", 0.15f).set (kickA, "sat_saturation", 0.05f).trim (kickA, 0.0f);
        s.set (snareA, "snare_size", 0.9f).set (snareA, "snare_decay01", 150.0f).set (snareA, "noise_cutoff", 9000.0f).set (snareA, "exmodes_level", 5.0f);
        s.set (snareA, "compressor_amount", 0.1f).trim (snareA, 1.0f);
        s.set (tomLow, "q", 0.8f).set (tomHigh, "q", 0.8f).each ({ tomLow, tomHigh }, "sustain", 0.5f).each ({ tomLow, tomHigh }, "sat_amount", 0.0f);
        s.set (tomLow, "mixer_pan", 0.35f).set (tomHigh, "mixer_pan", -0.15f);
        s.each ({ hatA, hatB, hatOpen }, "mixer_pan", -0.35f).each ({ hatA, hatB }, "decay", 45.0f).each ({ hatA, hatB, hatOpen }, "brightness", 8000.0f);
        s.set (ride, "mixer_pan", 0.45f).set (ride, "decay", 1000.0f).set (crash, "mixer_pan", -0.4f).set (crash, "decay", 1600.0f).set (crash, "sat_saturation", 0.0f);
        s.set (crash, "low_cut", 2500.0f).trim (crash, -2.0f);
        s.each ({ kickA, snareA, tomLow, tomHigh, congaLow, congaHigh, block }, "exciter_mix", 0.05f);
        // Snare A ends at -10 + 1 + 3 = -6 dB, the low tom at -11, the crash at 1 - 2 - 3 = -4.
        // Kick A's sub_amount now has a second entry, 0, after the 0.15 set above.
        s.trim ({ snareA, tomLow, tomHigh, congaLow, congaHigh }, 3.0f).trim ({ hatA, hatB, hatOpen, crash }, -3.0f).set (kickA, "sub_amount", 0.0f);
        // Kick A's tone and cutoff get second entries here, so the list holds 1500 and 1100
        // followed by 1200 and 700.
        s.each ({ hatA, hatB, hatOpen, ride, crash }, "filter_lpf_freq_hz", 9000.0f).set (kickA, "tone", 1200.0f).set (kickA, "cutoff", 700.0f);
        s.set (kickB, "frequency", 62.0f).set (kickB, "decay", 0.35f).set (kickB, "sub_amount", 0.0f);
        return s.list;
    }

    // A metallic, industrial kit: ring modulators and dispersers turn every voice to struck metal.
    std::vector<Setting> iron_works()
    {
        Settings s;
        // Six voices, two controls each: twelve appended entries.
        s.each ({ hatA, hatB, hatOpen, ride, crash, cowbell }, "ring_mod_ringmod", 0.8f).each ({ hatA, hatB, hatOpen, ride, crash, cowbell }, "ring_mod_rate", 130.0f);
        s.each ({ snareA, snareB, clap, rim, block }, "disperser_dispersion", 1.0f).each ({ snareA, snareB, clap, rim, block }, "disperser_q", 1.5f);
        s.set (block, "freq", 1400.0f).set (block, "fb", 0.95f).set (block, "decay", 0.9f);
        s.set (crash, "warp", 1.0f).set (crash, "resonance", 0.9f).set (ride, "ring", 1.0f).set (ride, "ring_osc", 3100.0f);
        s.set (tonal, "harmonics", 16.0f).set (tonal, "tonality", 1.0f).set (tonal, "frequency", 220.0f);
        s.set (clap, "resfreq", 3200.0f).set (cowbell, "pitch_osc1", 1370.0f).set (cowbell, "pitch_osc2", 910.0f);
        s.set (kickA, "frequency", 48.0f).set (kickA, "tone", 7000.0f).set (kickA, "sat_saturation", 0.6f).trim (kickA, -2.0f);
        // Each of these eleven voices gains 2 dB; more group trims follow on the next two lines.
        s.each ({ tomLow, tomHigh }, "q", 1.8f).trim ({ hatA, hatB, hatOpen, ride, crash, cowbell, snareA, snareB, clap, rim, block }, 2.0f);
        s.each ({ snareA, clap, crash }, "mixer_sends_level_1", -20.0f).set ("reverb_send_size", 0.2f).set ("reverb_send_decay", 900.0f);
        // All trims added, hat A ends at -2 + 2 + 4 - 1.5 = 2.5 dB, the ride at 8 + 2 + 2 - 1.5 =
        // 10.5 and the crash at 1 + 2 + 4 - 1.5 = 5.5.
        s.trim ({ hatA, hatB, crash, cowbell, block }, 4.0f).trim (ride, 2.0f).trim ({ kickA, kickB }, -4.0f).trim (allVoices, -1.5f);
        return s.list;
    }

    // A lo-fi kit: dulled top, thinned bottom, a little grit and wobble, as from an old sampler.
    std::vector<Setting> lofi_dust()
    {
        Settings s;
        // The master filter ids are whole ids, not built from a voice prefix.
        s.set ("master_filter_lpf_freq_hz", 4200.0f).set ("master_filter_hpf_freq_hz", 70.0f);
        // Adds one saturation entry for each of the eighteen voices.
        s.each (allVoices, "sat_saturation", 0.45f);
        s.each ({ hatA, hatB, hatOpen }, "ring_mod_ringmod", 0.25f).each ({ hatA, hatB, hatOpen }, "brightness", 5000.0f);
        s.set (kickA, "length", 0.45f).set (kickA, "tone", 900.0f).trim (kickA, 0.0f);
        s.set (snareA, "noise_cutoff", 5000.0f).set (snareA, "noise_decay", 180.0f);
        s.set ("humanize", 0.35f).set ("humanize_accent_x", 0.6f);
        s.each ({ kickA, kickB, snareA, snareB, clap, tomLow, tomHigh }, "transients_trans", 0.0f);
        s.each ({ snareA, clap }, "mixer_sends_level_1", -24.0f).set ("reverb_send_size", 0.1f).set ("reverb_damp_amount", 0.9f);
        // The ride ends at 12 dB; the hats end at 1, 6 and 11 dB.
        s.trim (ride, 4.0f).trim ({ hatA, hatB, hatOpen }, 3.0f); // the top the filter leaves them
        return s.list;
    }

    // Long toms: deep, singing toms and congas with long sustain, a little room behind them.
    std::vector<Setting> long_toms()
    {
        Settings s;
        s.each ({ tomLow, tomHigh }, "sustain", 1.0f).each ({ tomLow, tomHigh }, "rumble", 1.0f);
        s.set (tomLow, "pitch", 0.35f).set (tomHigh, "pitch", 0.55f).set (tomLow, "pitch_low", 55.0f).set (tomHigh, "pitch_low", 85.0f);
        s.each ({ tomLow, tomHigh }, "transients_trans", 0.6f).trim ({ tomLow, tomHigh }, 2.0f);
        s.set (tomLow, "mixer_pan", -0.45f).set (tomHigh, "mixer_pan", 0.45f).each ({ tomLow, tomHigh }, "mixer_sends_level_1", -20.0f);
        s.each ({ congaLow, congaHigh }, "decay", 1.0f).set (tonal, "decay", 3000.0f).set (tonal, "frequency", 90.0f);
        s.set (kickA, "length", 0.55f).trim (kickA, -2.0f).set ("reverb_send_decay", 2500.0f);
        // The low tom ends at -14 + 2 + 3 = -9 dB, the high tom at -10, the congas at -11 and -13;
        // the hats and cymbals lose 4 dB each.
        s.trim ({ tomLow, tomHigh, congaLow, congaHigh }, 3.0f).trim ({ hatA, hatB, hatOpen, ride, crash }, -4.0f);
        return s.list;
    }

    // A minimal click kit: every voice cut to its attack, bright and dry.
    std::vector<Setting> minimal_click()
    {
        Settings s;
        s.set (kickA, "frequency", 64.0f).set (kickA, "length", 0.08f).set (kickA, "tone", 7000.0f).set (kickA, "sub_amount", 0.0f);
        s.set (kickB, "decay", 0.05f).set (kickB, "sub_amount", 0.0f);
        s.set (snareA, "noise_decay", 30.0f).set (snareA, "snare_decay01", 50.0f).set (snareB, "noise_decay", 20.0f).set (snareB, "snare_decay", 0.05f);
        s.each ({ hatA, hatB }, "decay", 10.0f).set (hatOpen, "decay", 200.0f);
        s.each ({ tomLow, tomHigh }, "sustain", 0.0f).each ({ congaLow, congaHigh }, "decay", 0.1f).set (rim, "decay", 0.1f);
        s.set (clap, "late_decay", 4.0f).set (clap, "num_hands", 2.0f).set (clap, "spread", 8.0f);
        s.set (ride, "decay", 100.0f).set (crash, "decay", 300.0f).set (tonal, "decay", 200.0f).set (block, "decay", 0.2f);
        // Every voice gets the 150 Hz high-pass, then kick A gets a second entry of 30 Hz after
        // its first. The crash ends at 1 - 8 = -7 dB.
        s.each (allVoices, "filter_hpf_freq_hz", 150.0f).set (kickA, "filter_hpf_freq_hz", 30.0f).trim (crash, -8.0f);
        return s.list;
    }

    // A soft, brushy kit: swept noise for the snare, dark hats, a gentle kick and a small room.
    std::vector<Setting> soft_brush()
    {
        Settings s;
        s.set (snareA, "noise_level", 4.0f).set (snareA, "noise_decay", 240.0f).set (snareA, "noise_attack", 1.0f).set (snareA, "noise_cutoff", 4500.0f);
        s.set (snareA, "snare_size", 0.2f).set (snareA, "transients_trans", 0.0f).trim (snareA, 0.0f);
        s.set (snareB, "noise_attack", 1.0f).set (snareB, "noise_decay", 180.0f).trim (snareB, -4.0f);
        s.set (kickA, "tone", 500.0f).set (kickA, "cutoff", 500.0f).set (kickA, "length", 0.4f).trim (kickA, -4.0f);
        s.each ({ hatA, hatB, hatOpen }, "brightness", 3500.0f).each ({ hatA, hatB }, "decay", 60.0f).trim ({ hatA, hatB, hatOpen }, -2.0f);
        s.set (ride, "decay", 1200.0f).set (ride, "cutoff", 3000.0f).set (crash, "low_cut", 2000.0f).trim (crash, -6.0f);
        // Eighteen entries for each control; snare A's transients_trans now appears twice, both
        // times 0.
        s.each (allVoices, "transients_trans", 0.0f).each (allVoices, "mixer_sends_level_1", -22.0f);
        s.trim (clap, -10.0f).trim (rim, -6.0f).set ("humanize", 0.3f);
        // Kick A ends at -8 - 4 - 3 = -15 dB and kick B at -3 - 3 = -6.
        s.set ("master_filter_lpf_freq_hz", 7000.0f).each ({ hatA, hatB, hatOpen, ride, crash }, "filter_lpf_freq_hz", 5000.0f).trim ({ kickA, kickB }, -3.0f);
        return s.list;
    }

    // A trashy, distorted kit: every voice saturated and excited, the limiter driven hard.
    std::vector<Setting> trash_drive()
    {
        Settings s;
        // Every voice but the ride, the cowbell and the crash, which get the saturation below and
        // none of the exciter settings.
        const std::initializer_list<std::string> excited { kickA, kickB, snareA, snareB, hatA, hatB, hatOpen, tomLow, tomHigh, clap, rim, congaLow, congaHigh, tonal, block };
        s.each (allVoices, "sat_saturation", 1.0f).each (excited, "exciter_mix", 0.8f).each (excited, "exciter_drive", 1.0f);
        s.each ({ hatA, hatB, hatOpen, crash }, "ring_mod_ringmod", 0.4f).set (snareB, "sat_bias", 0.3f);
        // Every voice loses 3 dB; with the next line kick A ends at -8 - 3 - 4 = -15 dB.
        s.set ("master_limiter_drive", 2.0f).set ("master_limiter_release", 40.0f).trim (allVoices, -3.0f);
        s.set (kickA, "length", 0.5f).trim (kickA, -4.0f).set (crash, "decay", 1400.0f);
        return s.list;
    }

    // A roomy kit: every voice sent to a large, long reverb with a short pre-delay.
    std::vector<Setting> wide_hall()
    {
        Settings s;
        // Kick A and kick B each get two send entries: -10 from the group and then -24.
        s.each (allVoices, "mixer_sends_level_1", -10.0f).set (kickA, "mixer_sends_level_1", -24.0f).set (kickB, "mixer_sends_level_1", -24.0f);
        s.set ("reverb_send_decay", 3800.0f).set ("reverb_send_size", 0.9f).set ("reverb_level", -6.0f).set ("reverb_send_predelay", 25.0f);
        s.set ("reverb_damp_amount", 0.15f).set ("send_low_cut", 250.0f);
        s.set (snareA, "mixer_pan", -0.1f).set (tomLow, "mixer_pan", -0.7f).set (tomHigh, "mixer_pan", 0.7f).set (hatA, "mixer_pan", 0.5f).set (hatB, "mixer_pan", -0.5f);
        s.set (congaLow, "mixer_pan", -0.8f).set (congaHigh, "mixer_pan", 0.8f).set (ride, "mixer_pan", 0.6f).set (cowbell, "mixer_pan", -0.6f).set (block, "mixer_pan", 0.6f);
        s.trim (kickA, 0.0f);
        // A second "reverb_level" entry, after the -6 set above.
        s.set ("reverb_level", -3.0f);
        return s.list;
    }
} // namespace

// Returns a reference to one table built on the first call; each later call returns the same
// vector, unchanged.
const std::vector<KitDesign>& kit_designs()
{
    // Twelve designs in this order, each list built by calling its kit function once.
    static const std::vector<KitDesign> designs {
        { "Analog Tight", analog_tight() },   { "Boom Eight", boom_eight() },       { "Bright Percussion", bright_percussion() },
        { "Deep Sub", deep_sub() },           { "Dry Wood", dry_wood() },           { "Iron Works", iron_works() },
        { "Lo-Fi Dust", lofi_dust() },        { "Long Toms", long_toms() },         { "Minimal Click", minimal_click() },
        { "Soft Brush", soft_brush() },       { "Trash Drive", trash_drive() },     { "Wide Hall", wide_hall() },
    };
    return designs;
}
} // namespace vamba::factory

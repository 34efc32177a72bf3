/*
 * Builds the modal snare's parameters from a table of specs indexed by a row enum in member order.
 * The constructor makes the sixteen voice parameters, the snare effect chain sets, the repitch
 * group and the mixer strip. It then registers them in host order: main knobs, repitch,
 * calibration, effect sets with the compressor before the transient shaper, and the mixer last.
 * Identifiers start with "snare_a_", display names with "snare a".
 */
#include "dsp/params/snare_a_params.h"

#include "dsp/params/voice_param_rows.h"
#include "framework/param_utils.h"

namespace vamba::dsp
{
namespace
{
    using voice_params::linear;

    // Member (and creation) order.
    namespace snare_a_row
    {
        // Indexes snareARows, so enumerators must keep the table's order and NumRows must equal
        // its row count.
        enum Row
        {
            NoiseDecay,
            NoiseLevel,
            SnareSize,
            // Row of the "snare a ring" knob, in milliseconds: 50–300 ms with 100 ms at half
            // travel and 95 ms at start.
            SnareDecay01,
            NoiseCutoff,
            NoiseSizzle,
            NoiseAttack,
            // A plain number from 0.25 to 5 that starts at 1.0, below the 1.41421356 it reaches at
            // half travel.
            NoiseQ,
            Modes01Range,
            // Unit-less multiplier from 1 to 4, with 2 at half travel and 1.95 at start.
            Modes01M1Mult,
            Modes01Pitch,
            // Row with time limits 1–10 ms and 4 ms at half travel.
            Modes01PitchSpeed,
            ExModesF0,
            ExModesF1,
            // Time row with 10–50 ms limits, 25 ms at half travel and at start.
            ExModesDecay,
            // Decibels from -12 to +12, mapped evenly, so half travel is 0 dB, which is also the
            // start value.
            ExModesLevel,
            NumRows
        };
    } // namespace snare_a_row

    // Display words follow what the knobs do, not the identifiers: the noise decay is the "sizzle",
    // the noise level the "spark", the noise sizzle the "noise scale".
    constexpr std::array<voice_params::Spec, snare_a_row::NumRows> snareARows { {
        { "snare_a_noise_decay", "snare a sizzle", 25.0f, 250.0f, 125.0f, 140.0f },
        { "snare_a_noise_level", "snare a spark", -30.0f, 6.0f, 0.0f, -3.0f },
        { "snare_a_snare_size", "snare a size", 0.0f, 1.0f, linear, 0.7f },
        { "snare_a_snare_decay01", "snare a ring", 50.0f, 300.0f, 100.0f, 95.0f },
        { "snare_a_noise_cutoff", "snare a noise cutoff", 500.0f, 20000.0f, 8000.0f, 8000.0f },
        { "snare_a_noise_sizzle", "snare a noise scale", 0.0f, 1.0f, linear, 0.5f },
        { "snare_a_noise_attack", "snare a noise attack", 0.01f, 1.0f, linear, 0.01f },
        { "snare_a_noise_q", "snare a noise q", 0.25f, 5.0f, 1.41421356f, 1.0f },
        { "snare_a_modes01_range", "snare a low modes range", 200.0f, 400.0f, 250.0f, 250.0f },
        { "snare_a_modes01_m1mult", "snare a low modes offset", 1.0f, 4.0f, 2.0f, 1.95f },
        { "snare_a_modes01_pitch", "snare a low modes mod", 0.0f, 20.0f, linear, 13.0f },
        { "snare_a_modes01_pitchspeed", "snare a low modes env", 1.0f, 10.0f, 4.0f, 4.0f },
        { "snare_a_exmodes_f0", "snare a high modes osc 1", 100.0f, 400.0f, 200.0f, 186.0f },
        { "snare_a_exmodes_f1", "snare a high modes osc 2", 200.0f, 800.0f, 400.0f, 335.0f },
        { "snare_a_exmodes_decay", "snare a high modes decay", 10.0f, 50.0f, 25.0f, 25.0f },
        { "snare_a_exmodes_level", "snare a high modes level", -12.0f, 12.0f, linear, 0.0f },
    } };

    // Written out rather than built from name, because the display name "snare a" holds a space
    // where identifiers use an underscore.
    constexpr chowdsp::StringLiteral snareAIdPrefix { "snare_a_" };

    // Maker for the unit-less rows (noise q, the low modes' offset and mod): values are shown and
    // parsed by chowdsp's ParamUtils float converters, with no unit text.
    chowdsp::OptionalPointer<vamba::FloatParameterBase> snareAMakePlainNumber (const voice_params::Spec& spec)
    {
        return voice_params::make_base (spec, &chowdsp::ParamUtils::floatValToString, &chowdsp::ParamUtils::stringToFloatVal);
    }
} // namespace

// Each member comes from its own row through the maker for its unit. The effect sets get
// identifiers "snare_a_" plus their own part and the display prefix name, and the repitch group
// and mixer take this holder as parent.
SnareAParams::SnareAParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      noise_decay (voice_params::make<vamba::TimeMsParameter> (snareARows[snare_a_row::NoiseDecay])),
      noise_level (voice_params::make<vamba::GainParameter> (snareARows[snare_a_row::NoiseLevel])),
      snare_size (voice_params::make_percent (snareARows[snare_a_row::SnareSize])),
      snare_decay01 (voice_params::make<vamba::TimeMsParameter> (snareARows[snare_a_row::SnareDecay01])),
      noise_cutoff (voice_params::make<vamba::TweakFreqParameter> (snareARows[snare_a_row::NoiseCutoff])),
      noise_sizzle (voice_params::make_percent (snareARows[snare_a_row::NoiseSizzle])),
      noise_attack (voice_params::make<vamba::TweakTimeMsParameter> (snareARows[snare_a_row::NoiseAttack])),
      noise_q (snareAMakePlainNumber (snareARows[snare_a_row::NoiseQ])),
      modes01_range (voice_params::make<vamba::TweakFreqParameter> (snareARows[snare_a_row::Modes01Range])),
      modes01_m1mult (snareAMakePlainNumber (snareARows[snare_a_row::Modes01M1Mult])),
      modes01_pitch (snareAMakePlainNumber (snareARows[snare_a_row::Modes01Pitch])),
      modes01_pitchspeed (voice_params::make<vamba::TweakTimeMsParameter> (snareARows[snare_a_row::Modes01PitchSpeed])),
      exmodes_f0 (voice_params::make<vamba::TweakFreqParameter> (snareARows[snare_a_row::ExModesF0])),
      exmodes_f1 (voice_params::make<vamba::TweakFreqParameter> (snareARows[snare_a_row::ExModesF1])),
      exmodes_decay (voice_params::make<vamba::TweakTimeMsParameter> (snareARows[snare_a_row::ExModesDecay])),
      exmodes_level (voice_params::make<vamba::TweakGainParameter> (snareARows[snare_a_row::ExModesLevel])),
      effects {
          // frequency, q
          DisperserParams { snareAIdPrefix + "disperser_", name, 350.0f, 0.3f },
          // tone, drive, depth, mix
          ExciterParams { snareAIdPrefix + "exciter_", name, 1000.0f, 0.5f, 0.5f, 0.02f },
          // bass, bias, saturation
          SaturationParams { snareAIdPrefix + "sat_", name, 0.0f, 0.01f, 0.05f },
          // transients, pump, speed
          TransientParams { snareAIdPrefix + "transients_", name, 0.3f, 0.8f, 0.15f },
          // speed, amount
          CompressorParams { snareAIdPrefix + "compressor_", name, 15.01f, 0.25f },
          FilterParams { snareAIdPrefix + "filter_", name, false },
      },
      repitch (this, snareAIdPrefix + "repitch_", name, 0.23f),
      mixer (this, snareAIdPrefix + "mixer_", name, voice_params::versionHint)
{
    // Host order: the main knobs, the repitch group between them and the calibration, and the
    // compressor ahead of the transient shaper (unlike the chain order).
    add (noise_level, noise_decay, snare_size, snare_decay01,
         repitch,
         noise_cutoff, noise_sizzle, noise_attack, noise_q,
         modes01_range, modes01_m1mult, modes01_pitch, modes01_pitchspeed,
         exmodes_f0, exmodes_f1, exmodes_decay, exmodes_level);
    // After the calibration parameters the effect sets register one after another in the argument
    // order here.
    effect_params::add_sets (*this, effects.disperser, effects.exciter, effects.saturation,
                             effects.compressor, effects.transients, effects.filter);
    // The mixer strip closes the host list.
    add (mixer);
}

SnareAParams::~SnareAParams() = default;
} // namespace vamba::dsp

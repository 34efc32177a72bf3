/*
 * Builds the tonal voice's parameters from a table of row specs, a separate drive spec and fixed
 * effect defaults, then registers them with the host. Each synthesis member is read from tonalRows
 * by its tonal_row enumerator. The effect sets and the mixer strip are built under the "tonal_"
 * identifier prefix. Voice controls are registered first, then the effect sets, then the strip.
 */
#include "dsp/params/tonal_params.h"

#include <array>

#include "dsp/params/voice_param_conversions.h"
#include "dsp/params/voice_param_rows.h"
#include "framework/param_utils.h"

namespace vamba::dsp
{
namespace
{
    using namespace voice_params;

    // Member (and creation) order.
    namespace tonal_row
    {
        // Each enumerator indexes tonalRows, so the table's entries must stay in exactly this
        // order; NumRows sizes the table.
        enum Row
        {
            Frequency,
            Decay,
            Harmonics,
            PulseCutoff,
            Tonality,
            DecayScale,
            AmpScale,
            PhaseAccum,
            ToneCutoff,
            NumRows
        };
    } // namespace tonal_row

    // Float pi bounds the phase step on both sides; its default, pi / 2, is a quarter turn.
    constexpr float tonalPi = 3.1415927f;

    // Identifier and display name can differ: tonal_tonality is shown as "tonal force", and the
    // two scales as "modes decay" and "modes amps".
    constexpr std::array<Spec, tonal_row::NumRows> tonalRows { {
        { "tonal_frequency", "tonal frequency", 60.0f, 999.0f, 330.0f, 150.01f },
        { "tonal_decay", "tonal decay", 200.0f, 10000.0f, 750.0f, 750.0f },
        { "tonal_harmonics", "tonal harmonics", 1.0f, 16.0f, linear, 6.0f },
        { "tonal_pulse_cutoff", "tonal pulse cutoff", 50.0f, 10000.0f, 500.0f, 500.01f },
        { "tonal_tonality", "tonal force", -1.0f, 1.0f, linear, 0.0f },
        { "tonal_decay_scale", "tonal modes decay", 0.0f, 1.0f, linear, 0.5f },
        { "tonal_amp_scale", "tonal modes amps", 0.0f, 1.0f, linear, 0.5f },
        { "tonal_phase_accum", "tonal modes phases", -tonalPi, tonalPi, linear, tonalPi / 2.0f },
        { "tonal_tone_cutoff", "tonal tone cutoff", 100.0f, 10000.0f, 1000.0f, 2700.0f },
    } };

    // Kept out of the table because it belongs to the drive effect, not to the voice's members;
    // only TransistorDriveParams receives it.
    constexpr Spec driveAmount { "tonal_sat_amount", "tonal drive", 0.0f, 1.0f, linear, 0.0f };

    // Ends in an underscore, so the exciter's prefix becomes "tonal_exciter_" and the strip's
    // becomes "tonal_mixer_".
    constexpr chowdsp::StringLiteral tonalIdPrefix { "tonal_" };
    // Has no trailing space because the sets append their own, so the fader is shown as "tonal
    // gain".
    constexpr chowdsp::StringLiteral tonalNamePrefix { "tonal" };
} // namespace

// Harmonics shows its value cut toward zero (6.6 shows "6") and reads typed text as a whole
// number; phase_accum uses the library's plain float conversions.
TonalParams::TonalParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      frequency (make<vamba::FreqParameter> (tonalRows[tonal_row::Frequency])),
      decay (make<vamba::TimeMsParameter> (tonalRows[tonal_row::Decay])),
      harmonics (make_base (tonalRows[tonal_row::Harmonics], &truncated_count_to_string, &count_from_string)),
      pulse_cutoff (make<vamba::FreqParameter> (tonalRows[tonal_row::PulseCutoff])),
      tonality (make_percent (tonalRows[tonal_row::Tonality])),
      decay_scale (make_percent (tonalRows[tonal_row::DecayScale])),
      amp_scale (make_percent (tonalRows[tonal_row::AmpScale])),
      phase_accum (make_base (tonalRows[tonal_row::PhaseAccum], &chowdsp::ParamUtils::floatValToString, &chowdsp::ParamUtils::stringToFloatVal)),
      tone_cutoff (make<vamba::TweakFreqParameter> (tonalRows[tonal_row::ToneCutoff])),
      effects {
          // tone, drive, depth, mix
          ExciterParams { tonalIdPrefix + "exciter_", tonalNamePrefix, 1100.0f, 0.5f, 0.5f, 0.1f },
          // the drive's amount, and its fixed gain ahead of the clipping stages
          TransistorDriveParams { make_percent (driveAmount), 1.2697319f },
          // bass, bias, saturation
          SaturationParams { tonalIdPrefix + "sat_", tonalNamePrefix, 0.0f, 1.0f, 0.0f },
          // transients, pump, speed
          TransientParams { tonalIdPrefix + "transients_", tonalNamePrefix, 0.0f, 0.5f, 0.5f },
          // speed (ms), amount; the ratio starts at 4.5 : 1
          CompressorParams { tonalIdPrefix + "compressor_", tonalNamePrefix, 10.0f, 0.3f },
          FilterParams { tonalIdPrefix + "filter_", tonalNamePrefix, false },
      },
      mixer (this, tonalIdPrefix + "mixer_", tonalNamePrefix, versionHint)
{
    // Host order: the voice's controls in member order, then the effects with the compressor ahead
    // of the transient shaper.
    add (frequency, decay, harmonics, pulse_cutoff, tonality,
         decay_scale, amp_scale, phase_accum, tone_cutoff);
    effect_params::add_sets (*this, effects.exciter, effects.transistor_drive, effects.saturation,
                             effects.compressor, effects.transients, effects.filter);
    // The mixer strip, built with this set as its parent, registers after every effect set.
    add (mixer);
}

TonalParams::~TonalParams() = default;
} // namespace vamba::dsp

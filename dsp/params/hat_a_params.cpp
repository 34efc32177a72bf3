/*
 * Builds the closed "hat a" parameter set. Each synthesis control is created from one row of a
 * constexpr spec table. The six effect sets then get this hat's defaults and the mixer strip is
 * built. The constructor body registers everything with the holder in the host's order, which
 * differs from the creation order. Only the Closed instantiation is compiled.
 */
#include "dsp/params/hat_a_params.h"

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
    namespace hat_a_row
    {
        // Each enumerator indexes the table row at the same position and NumRows sizes the table,
        // so a new control needs an enumerator and a row in matching places.
        enum Row
        {
            Brightness,
            LoCut,
            Tone,
            Pitch,
            Decay,
            PulseWidth,
            PulseAttack,
            ResRfb,
            ResRmult,
            NumRows
        };
    } // namespace hat_a_row

    // Each row holds an identifier, a display name, lower and upper bounds, a fifth value (a
    // number, or `linear` for the unit-range rows) and a last value that lies inside the bounds.
    // For example, brightness spans 750 to 25000 with 10000, and repitch spans -1 to 1.
    constexpr std::array<Spec, hat_a_row::NumRows> hatARows { {
        { "hat_a_brightness", "hat a brightness", 750.0f, 25000.0f, 5000.0f, 10000.0f },
        { "hat_a_lo_cut", "hat a cutoff", 750.0f, 15000.0f, 2500.0f, 7000.0f },
        { "hat_a_tone", "hat a tone", 0.0f, 1.0f, linear, 0.0f },
        { "hat_a_pitch", "hat a repitch", -1.0f, 1.0f, linear, 0.0f },
        { "hat_a_decay", "hat a decay", 10.0f, 150.0f, 40.0f, 33.0f },
        { "hat_a_pulse_width", "hat a pulse width", 0.5f, 5.0f, 1.0f, 2.0f },
        { "hat_a_pulse_attack", "hat a pulse attack", 0.1f, 10.0f, 1.0f, 2.0f },
        { "hat_a_res_rfb", "hat a resonator feedback", 10000.0f, 100000.0f, 30000.0f, 82000.0f },
        { "hat_a_res_rmult", "hat a resonator scale", 0.1f, 10.0f, 0.32f, 0.6f },
    } };

    // Effect identifiers are this plus the effect's own prefix: "hat_a_" + "sat_" gives
    // "hat_a_sat_", and the saturation set then appends "saturation".
    constexpr chowdsp::StringLiteral hatAIdPrefix { "hat_a_" };
    // This has no trailing space because the effect names start with one, so " saturation" yields
    // "hat a saturation".
    constexpr chowdsp::StringLiteral hatANamePrefix { "hat a" };
} // namespace

template <HatMode mode>
HatAParams<mode>::HatAParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      brightness (make<vamba::FreqParameter> (hatARows[hat_a_row::Brightness])),
      lo_cut (make<vamba::FreqParameter> (hatARows[hat_a_row::LoCut])),
      tone (make_percent (hatARows[hat_a_row::Tone])),
      pitch (make_percent (hatARows[hat_a_row::Pitch])),
      decay (make<vamba::TimeMsParameter> (hatARows[hat_a_row::Decay])),
      pulse_width (make<vamba::TweakTimeMsParameter> (hatARows[hat_a_row::PulseWidth])),
      pulse_attack (make<vamba::TweakTimeMsParameter> (hatARows[hat_a_row::PulseAttack])),
      res_rfb (make_base (hatARows[hat_a_row::ResRfb], &resistance_fine_to_99k_to_string, &resistance_from_string)),
      res_rmult (make_base (hatARows[hat_a_row::ResRmult], &chowdsp::ParamUtils::floatValToString, &chowdsp::ParamUtils::stringToFloatVal)),
      effects {
          // rate, delay, low cut (just above 250 Hz)
          RingModParams { hatAIdPrefix + "ring_mod_", hatANamePrefix, 25.0f, 0.5f, 250.01f },
          // tone, drive, depth, mix
          ExciterParams { hatAIdPrefix + "exciter_", hatANamePrefix, 2500.0f, 0.65f, 0.3f, 0.15f },
          // tone, tilt
          TiltEQParams { hatAIdPrefix + "tilt_", hatANamePrefix, 4000.0f, 0.0f },
          // bass, bias, saturation
          SaturationParams { hatAIdPrefix + "sat_", hatANamePrefix, 0.0f, 0.5f, 0.0f },
          // transients, pump, speed
          TransientParams { hatAIdPrefix + "transients_", hatANamePrefix, 0.5f, 0.5f, 0.0f },
          FilterParams { hatAIdPrefix + "filter_", hatANamePrefix, false },
      },
      mixer (this, hatAIdPrefix + "mixer_", hatANamePrefix, versionHint)
{
    // Host order. The first five are the voice's main controls; the exciter comes ahead of the ring
    // modulator and the resonator scale ahead of its feedback.
    add (brightness, pitch, decay, tone, lo_cut,
         pulse_width, pulse_attack,
         res_rmult, res_rfb);
    // The exciter is registered first, although ring_mod is built first in effects.
    effect_params::add_sets (*this, effects.exciter, effects.ring_mod, effects.tilt,
                             effects.saturation, effects.transients, effects.filter);
    add (mixer);
}

template <HatMode mode>
HatAParams<mode>::~HatAParams() = default;

// This is the only instantiation; the header declares it extern, so other modes find no
// definitions.
template class HatAParams<HatMode::Closed>;
} // namespace vamba::dsp

#include "dsp/params/ride_params.h"

#include <array>

#include "dsp/params/voice_param_rows.h"
#include "framework/param_utils.h"

namespace vamba::dsp
{
namespace
{
    using namespace voice_params;

    // Member (and creation) order.
    namespace ride_row
    {
        enum Row
        {
            Decay,
            Ring,
            Cutoff,
            NoiseCutoff,
            Attack,
            NoiseQ,
            NoiseLevel,
            RingOsc,
            RingCutoff,
            NumRows
        };
    } // namespace ride_row

    constexpr std::array<Spec, ride_row::NumRows> rideRows { {
        { "ride_decay", "ride length", 100.0f, 1500.0f, 600.0f, 580.0f },
        { "ride_ring", "ride bell", 0.0f, 1.0f, 0.65f, 0.5f },
        { "ride_cutoff", "ride cutoff", 1000.0f, 12000.0f, 5500.0f, 5500.0f },
        { "ride_noise_cutoff", "ride noise", 600.0f, 20000.0f, 4000.0f, 20000.0f },
        // Just above 4 ms, so that it never lands on a rounding edge of its text.
        { "ride_attack", "ride noise attack", 0.0f, 50.0f, 5.0f, 4.0001f },
        { "ride_noise_q", "ride noise q", 0.5f, 5.0f, 1.0f, 1.0f },
        { "ride_noise_level", "ride noise level", -24.0f, 6.0f, linear, 0.0f },
        { "ride_ring_osc", "ride bell oscillate", 1000.0f, 5000.0f, 2000.0f, 4600.0f },
        { "ride_ring_cutoff", "ride bell cutoff", 200.0f, 20000.0f, 2000.0f, 2000.0f },
    } };

    constexpr auto rideIdPrefix = RideParams::name + "_";
    constexpr auto rideNamePrefix = RideParams::name;
} // namespace

RideParams::RideParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      ring_level_range (effect_params::centred_range (-100.0f, -24.0f, -36.0f)),
      decay (make<vamba::TimeMsParameter> (rideRows[ride_row::Decay])),
      ring (make_base (rideRows[ride_row::Ring], &chowdsp::ParamUtils::percentValToString, &chowdsp::ParamUtils::stringToPercentVal)),
      cutoff (make<vamba::FreqParameter> (rideRows[ride_row::Cutoff])),
      noise_cutoff (make<vamba::TweakFreqParameter> (rideRows[ride_row::NoiseCutoff])),
      attack (make<vamba::TweakTimeMsParameter> (rideRows[ride_row::Attack])),
      noise_q (make_base (rideRows[ride_row::NoiseQ], &chowdsp::ParamUtils::floatValToStringDecimal<2>, &chowdsp::ParamUtils::stringToFloatVal)),
      noise_level (make<vamba::TweakGainParameter> (rideRows[ride_row::NoiseLevel])),
      ring_osc (make<vamba::TweakFreqParameter> (rideRows[ride_row::RingOsc])),
      ring_cutoff (make<vamba::TweakFreqParameter> (rideRows[ride_row::RingCutoff])),
      effects {
          // rate, delay, low cut (just above 1 kHz)
          RingModParams { rideIdPrefix + RingModParams::prefix, rideNamePrefix, 24.0f, 1.0f, 1000.01f },
          // tone, tilt
          TiltEQParams { rideIdPrefix + "tilt_", rideNamePrefix, 8000.0f, 0.0f },
          // amount, body, hard, bright
          CymbalEQParams { rideIdPrefix + CymbalEQParams::prefix, rideNamePrefix, 0.0f, 3.5f, -7.0f, 5.5f },
          // bass, bias, saturation
          SaturationParams { rideIdPrefix + "sat_", rideNamePrefix, 0.0f, 0.01f, 0.0f },
          // transients, pump, speed
          TransientParams { rideIdPrefix + TransientParams::prefix, rideNamePrefix, 0.0f, 0.5f, 0.5f },
          FilterParams { rideIdPrefix + "filter_", rideNamePrefix, false },
      },
      repitch (this, rideIdPrefix + "repitch_", rideNamePrefix, 0.0f),
      mixer (this, rideIdPrefix + "mixer_", rideNamePrefix, versionHint)
{
    // Host order: the three main knobs, the repitch group, the bell and noise calibration with the
    // attack last; among the effects the ring modulator's delay precedes its low cut and the
    // saturation precedes the cymbal equaliser.
    add (decay, ring, cutoff,
         repitch,
         noise_cutoff, noise_q, noise_level, ring_osc, ring_cutoff, attack);
    effect_params::add_sets (*this, effects.ring_mod, effects.tilt, effects.saturation,
                             effects.cymbal_eq, effects.transients, effects.filter);
    add (mixer);
}

RideParams::~RideParams() = default;
} // namespace vamba::dsp

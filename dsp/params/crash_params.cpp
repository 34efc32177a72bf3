/*
 * Builds the crash's parameter set from a table of row specs: each synthesis control is made from
 * its row through make, make_percent or make_base, and the effect sets and mixer get "crash_"
 * identifier prefixes and "crash" display names. The constructor body then registers everything in
 * host order, which differs from member order. The three fixed ranges are built first, since they
 * are declared first, and are not registered here.
 */
#include "dsp/params/crash_params.h"

#include <array>

#include "dsp/params/voice_param_rows.h"
#include "framework/param_utils.h"

namespace vamba::dsp
{
namespace
{
    using namespace voice_params;

    // Member (and creation) order.
    namespace crash_row
    {
        // Each enumerator indexes its row in crashRows, and NumRows sizes that table, so rows must
        // stay in enumerator order or a member would be built from another control's row.
        enum Row
        {
            Pitch,
            Decay,
            LowCut,
            Resonance,
            Warp,
            PulseWidth,
            PulseAttack,
            NoiseScale,
            NoiseQ,
            NumRows
        };
    } // namespace crash_row

    // Each row holds the identifier, the display name, the range start and end, then `linear` or a
    // number, and a last value that lies inside the range.
    constexpr std::array<Spec, crash_row::NumRows> crashRows { {
        { "crash_pitch", "crash pitch", 0.0f, 1.0f, linear, 0.65f },
        { "crash_decay", "crash length", 300.0f, 3000.0f, 500.0f, 870.0f },
        { "crash_low_cut", "crash frequency", 1000.0f, 8000.0f, 3000.0f, 4200.0f },
        { "crash_resonance", "crash noise comb reso", 0.0f, 1.0f, linear, 0.36f },
        { "crash_warp", "crash warp", 0.0f, 1.0f, linear, 0.33f },
        { "crash_pulse_width", "crash pulse width", 0.5f, 2.0f, linear, 1.8f },
        { "crash_pulse_attack", "crash pulse attack", 0.4f, 1.5f, 0.5f, 0.800001f },
        { "crash_noise_scale", "crash noise scale", 0.1f, 10.0f, 1.0f, 1.0f },
        { "crash_noise_q", "crash resonance", 0.5f, 5.0f, 1.0f, 1.0f },
    } };

    // Joined with each set's suffix: "crash_" + "ring_mod_" gives "crash_ring_mod_", so the rate's
    // identifier is "crash_ring_mod_rate"; the name prefix has no blank because each suffix brings
    // its own, giving "crash ring mod rate".
    constexpr chowdsp::StringLiteral crashIdPrefix { "crash_" };
    constexpr chowdsp::StringLiteral crashNamePrefix { "crash" };
} // namespace

// Members initialise in header declaration order, so the ranges exist before the parameters; the
// effect sets' trailing numbers are their defaults in the order each comment lists (ring-mod rate
// 25.01 Hz), and `false` makes a voice filter centred on 4 kHz.
CrashParams::CrashParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      sweep_cutoff_range (effect_params::centred_range (5000.0f, 20000.0f, 12000.0f)),
      warp_q_range (effect_params::centred_range (0.7071f, 5.0f, 2.0f)),
      comb_freq_range (effect_params::centred_range (300.0f, 10000.0f, 1700.0f)),
      pitch (make_percent (crashRows[crash_row::Pitch])),
      decay (make<vamba::TimeMsParameter> (crashRows[crash_row::Decay])),
      low_cut (make<vamba::FreqParameter> (crashRows[crash_row::LowCut])),
      resonance (make_percent (crashRows[crash_row::Resonance])),
      warp (make_percent (crashRows[crash_row::Warp])),
      pulse_width (make<vamba::TweakTimeMsParameter> (crashRows[crash_row::PulseWidth])),
      pulse_attack (make<vamba::TweakTimeMsParameter> (crashRows[crash_row::PulseAttack])),
      noise_scale (make_base (crashRows[crash_row::NoiseScale], &chowdsp::ParamUtils::floatValToStringDecimal<2>, &chowdsp::ParamUtils::stringToFloatVal)),
      noise_q (make_base (crashRows[crash_row::NoiseQ], &chowdsp::ParamUtils::floatValToStringDecimal<2>, &chowdsp::ParamUtils::stringToFloatVal)),
      effects {
          // rate, delay, low cut
          RingModParams { crashIdPrefix + "ring_mod_", crashNamePrefix, 25.01f, 0.42001f, 1000.01f },
          // tone, tilt
          TiltEQParams { crashIdPrefix + "tilt_", crashNamePrefix, 7000.0f, 0.2f },
          // amount, body, hard, bright
          CymbalEQParams { crashIdPrefix + "cymbal_eq_", crashNamePrefix, 0.1f, -4.0f, 3.5f, 1.5f },
          // bass, bias, saturation
          SaturationParams { crashIdPrefix + "sat_", crashNamePrefix, 0.0f, 0.01f, 0.4f },
          // transients, pump, speed
          TransientParams { crashIdPrefix + "transients_", crashNamePrefix, 0.62f, 0.89f, 0.93f },
          FilterParams { crashIdPrefix + "filter_", crashNamePrefix, false },
      },
      mixer (this, crashIdPrefix + "mixer_", crashNamePrefix, versionHint)
{
    // Host order. The first five are the voice's main controls; the saturation comes ahead of the
    // cymbal equaliser, and the ring modulator's delay ahead of its low cut.
    add (low_cut, decay, pitch, noise_q, warp,
         pulse_width, pulse_attack, noise_scale, resonance);
    // The effects record keeps processing order with the cymbal EQ before the saturation, and only
    // this call swaps them, so editing either list moves parameters in the host's order.
    effect_params::add_sets (*this, effects.ring_mod, effects.tilt, effects.saturation,
                             effects.cymbal_eq, effects.transients, effects.filter);
    add (mixer);
}

CrashParams::~CrashParams() = default;
} // namespace vamba::dsp

/*
 * Builds the wood block's parameter tree. Each synthesis control comes from one row of a constant
 * table, and the damping and tone ranges are fixed numbers. The effect sets and the mixer strip
 * get identifiers under the "block_" prefix. Members are constructed in their declaration order,
 * which the row enum follows, and the add calls then register them with the host in a separate
 * order. The mixer receives this holder as its parent, so it is built after the ParamHolder base.
 */
#include "dsp/params/block_params.h"

#include <array>

#include "dsp/params/voice_param_rows.h"

namespace vamba::dsp
{
namespace
{
    using namespace voice_params;

    // Member (and creation) order.
    namespace block_row
    {
        // Each enumerator indexes blockRows, so the enum and the table must list rows in the same
        // sequence; NumRows also sizes the table.
        enum Row
        {
            Freq,
            Fb,
            Cutoff,
            Decay,
            Tone,
            PulseWidth,
            NumRows
        };
    } // namespace block_row

    // Each row gives an identifier, a display name, the lower and upper bound, either `linear` or
    // a value inside the range, and the default.
    constexpr std::array<Spec, block_row::NumRows> blockRows { {
        { "block_freq", "block frequency", 100.0f, 2000.0f, 500.0f, 1500.01f },
        { "block_fb", "block resonance", 0.0f, 1.0f, linear, 0.7f },
        { "block_cutoff", "block cutoff", 200.0f, 2000.0f, 600.0f, 450.0f },
        { "block_decay", "block decay", 0.0f, 1.0f, linear, 0.72f },
        { "block_tone", "block tone", 0.0f, 1.0f, linear, 0.7f },
        { "block_pulse_width", "block pulse width", 0.1f, 10.0f, 1.0f, 2.0f },
    } };

    // Effect identifiers become, for example, "block_disperser_", while display names start with
    // "block" and no underscore.
    constexpr chowdsp::StringLiteral blockIdPrefix { "block_" };
    constexpr chowdsp::StringLiteral blockNamePrefix { "block" };
} // namespace

BlockParams::BlockParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      damping_range (effect_params::centred_range (0.01f, 1.0f, 0.25f)),
      tone_range (effect_params::centred_range (0.05f, 10.0f, 1.0f)),
      freq (make<vamba::FreqParameter> (blockRows[block_row::Freq])),
      fb (make_percent (blockRows[block_row::Fb])),
      cutoff (make<vamba::FreqParameter> (blockRows[block_row::Cutoff])),
      decay (make_percent (blockRows[block_row::Decay])),
      tone (make_percent (blockRows[block_row::Tone])),
      pulse_width (make<vamba::TweakTimeMsParameter> (blockRows[block_row::PulseWidth])),
      effects {
          // frequency, q
          DisperserParams { blockIdPrefix + "disperser_", blockNamePrefix, 500.01f, 0.50001f },
          // tone, drive, depth, mix
          ExciterParams { blockIdPrefix + "exciter_", blockNamePrefix, 800.0f, 0.5f, 0.3f, 0.25f },
          // bass, bias, saturation
          SaturationParams { blockIdPrefix + "sat_", blockNamePrefix, 0.0f, 0.01f, 0.0f },
          // transients, pump, speed
          TransientParams { blockIdPrefix + "transients_", blockNamePrefix, 1.0f, 0.5f, 0.5f },
          // speed (ms), amount; the ratio starts at 4.5 : 1
          CompressorParams { blockIdPrefix + "compressor_", blockNamePrefix, 12.01f, 0.25f },
          FilterParams { blockIdPrefix + "filter_", blockNamePrefix, false },
      },
      mixer (this, blockIdPrefix + "mixer_", blockNamePrefix, versionHint)
{
    // Host order. The first five are the voice's main controls (decay ahead of cutoff); the
    // compressor comes ahead of the transient shaper.
    add (freq, fb, decay, cutoff, tone, pulse_width);
    // Effect sets reach the host in this argument order, not in the brace order of `effects`
    // above.
    effect_params::add_sets (*this, effects.disperser, effects.exciter, effects.saturation,
                             effects.compressor, effects.transients, effects.filter);
    add (mixer);
}

BlockParams::~BlockParams() = default;
} // namespace vamba::dsp

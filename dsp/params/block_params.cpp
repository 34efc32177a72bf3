#include "dsp/params/block_params.h"

#include <array>

#include "dsp/params/voice_param_rows.h"

namespace vamba::dsp
{
namespace
{
    using namespace voice_params;

    // Member (and creation) order.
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

    constexpr std::array<Spec, NumRows> rows { {
        { "block_freq", "block frequency", 100.0f, 2000.0f, 500.0f, 1500.01f },
        { "block_fb", "block resonance", 0.0f, 1.0f, linear, 0.7f },
        { "block_cutoff", "block cutoff", 200.0f, 2000.0f, 600.0f, 450.0f },
        { "block_decay", "block decay", 0.0f, 1.0f, linear, 0.72f },
        { "block_tone", "block tone", 0.0f, 1.0f, linear, 0.7f },
        { "block_pulse_width", "block pulse width", 0.1f, 10.0f, 1.0f, 2.0f },
    } };

    constexpr chowdsp::StringLiteral idPrefix { "block_" };
    constexpr chowdsp::StringLiteral namePrefix { "block" };
} // namespace

BlockParams::BlockParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      damping_range (effect_params::centred_range (0.01f, 1.0f, 0.25f)),
      tone_range (effect_params::centred_range (0.05f, 10.0f, 1.0f)),
      freq (make<vamba::FreqParameter> (rows[Freq])),
      fb (make_percent (rows[Fb])),
      cutoff (make<vamba::FreqParameter> (rows[Cutoff])),
      decay (make_percent (rows[Decay])),
      tone (make_percent (rows[Tone])),
      pulse_width (make<vamba::TweakTimeMsParameter> (rows[PulseWidth])),
      effects {
          // frequency, q
          DisperserParams { idPrefix + "disperser_", namePrefix, 500.01f, 0.50001f },
          // tone, drive, depth, mix
          ExciterParams { idPrefix + "exciter_", namePrefix, 800.0f, 0.5f, 0.3f, 0.25f },
          // bass, bias, saturation
          SaturationParams { idPrefix + "sat_", namePrefix, 0.0f, 0.01f, 0.0f },
          // transients, pump, speed
          TransientParams { idPrefix + "transients_", namePrefix, 1.0f, 0.5f, 0.5f },
          // speed (ms), amount; the ratio starts at 4.5 : 1
          CompressorParams { idPrefix + "compressor_", namePrefix, 12.01f, 0.25f },
          FilterParams { idPrefix + "filter_", namePrefix, false },
      },
      mixer (this, idPrefix + "mixer_", namePrefix, versionHint)
{
    // Host order. The first five are the voice's main controls (decay ahead of cutoff); the
    // compressor comes ahead of the transient shaper.
    add (freq, fb, decay, cutoff, tone, pulse_width);
    effect_params::add_sets (*this, effects.disperser, effects.exciter, effects.saturation,
                             effects.compressor, effects.transients, effects.filter);
    add (mixer);
}

BlockParams::~BlockParams() = default;
} // namespace vamba::dsp

/*
 * Builds the analog-style snare's parameters from a table of fifteen specs indexed by a row enum
 * in member order. The constructor makes the voice parameters, the snare effect chain sets, the
 * repitch group and the mixer strip. It then registers them in host order: main knobs, repitch,
 * calibration in the groups noise, pulse, pitch mod and tone, effect sets with the compressor
 * before the transient shaper, and the mixer last.
 */
#include "dsp/params/snare_b_params.h"

#include "dsp/params/voice_param_rows.h"
#include "framework/param_utils.h"

namespace vamba::dsp
{
namespace
{
    using voice_params::linear;

    // Member (and creation) order.
    namespace snare_b_row
    {
        // Indexes snareBRows; enumerators must keep the table's order and NumRows must equal its
        // row count.
        enum Row
        {
            NoiseDecay,
            NoiseLevel,
            // A frequency parameter of 150–250 Hz, 180 Hz at half travel and 174.6 Hz at start.
            SnareFreq,
            // Evenly mapped 0–1 percent row for the "snare b body" knob, starting at 0.33.
            SnareDecay,
            NoiseCutoff,
            NoiseSizzle,
            NoiseAttack,
            // A 100–10000 Hz row that reaches 1000 Hz at half travel and starts at 1000.1 Hz.
            NoiseLowCut,
            // Milliseconds, 0.1–1 ms with 0.45 ms at half travel and 0.5 ms at start.
            PulseWidth,
            PulseAttack,
            PulseDecay,
            PitchModDecay,
            // Unit-less and evenly mapped over 0–20, so half travel gives 0 + 0.5 × 20 = 10, also
            // the default.
            PitchModScale,
            // Although it is called damp, this row makes a frequency parameter of 10–125 Hz, 25 Hz
            // at half travel and 100 Hz at start.
            ToneDamp,
            ToneLowCut,
            NumRows
        };
    } // namespace snare_b_row

    // Display words follow what the knobs do: the noise decay is the "sizzle", the noise level the
    // "spark", the snare decay the "body", the noise sizzle the "noise scale".
    constexpr std::array<voice_params::Spec, snare_b_row::NumRows> snareBRows { {
        { "snare_b_noise_decay", "snare b sizzle", 20.0f, 200.0f, 75.0f, 95.0f },
        { "snare_b_noise_level", "snare b spark", -30.0f, 6.0f, 0.0f, 0.0f },
        { "snare_b_snare_freq", "snare b frequency", 150.0f, 250.0f, 180.0f, 174.6f },
        { "snare_b_snare_decay", "snare b body", 0.0f, 1.0f, linear, 0.33f },
        { "snare_b_noise_cutoff", "snare b noise cutoff", 500.0f, 20000.0f, 2000.0f, 10000.0f },
        { "snare_b_noise_sizzle", "snare b noise scale", 0.0f, 1.0f, linear, 0.9f },
        { "snare_b_noise_attack", "snare b noise attack", 0.01f, 1.0f, linear, 0.2f },
        { "snare_b_noise_low_cut", "snare b noise low cut", 100.0f, 10000.0f, 1000.0f, 1000.1f },
        { "snare_b_pulse_width", "snare b pulse width", 0.1f, 1.0f, 0.45f, 0.5f },
        { "snare_b_pulse_attack", "snare b pulse attack", 0.1f, 2.0f, 0.7f, 0.35f },
        { "snare_b_pulse_decay", "snare b pulse decay", 0.5f, 10.0f, 4.0f, 1.0f },
        { "snare_b_pitchmod_decay", "snare b pitch mod decay", 0.1f, 2.0f, 0.7f, 0.5f },
        { "snare_b_pitchmod_scale", "snare b pitch mod scale", 0.0f, 20.0f, linear, 10.0f },
        { "snare_b_tone_damp", "snare b tone damp", 10.0f, 125.0f, 25.0f, 100.0f },
        { "snare_b_tone_low_cut", "snare b tone low cut", 20.0f, 200.0f, 64.0f, 80.0f },
    } };

    // Spelled out because the name "snare b" has a space where identifiers use an underscore.
    constexpr chowdsp::StringLiteral snareBIdPrefix { "snare_b_" };
} // namespace

// As in snare a, members follow the rows; pitchmod_scale gets ParamUtils' plain float converters
// directly, so it shows a bare number. The repitch group here starts from 0.
SnareBParams::SnareBParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      noise_decay (voice_params::make<vamba::TimeMsParameter> (snareBRows[snare_b_row::NoiseDecay])),
      noise_level (voice_params::make<vamba::GainParameter> (snareBRows[snare_b_row::NoiseLevel])),
      snare_freq (voice_params::make<vamba::FreqParameter> (snareBRows[snare_b_row::SnareFreq])),
      snare_decay (voice_params::make_percent (snareBRows[snare_b_row::SnareDecay])),
      noise_cutoff (voice_params::make<vamba::TweakFreqParameter> (snareBRows[snare_b_row::NoiseCutoff])),
      noise_sizzle (voice_params::make_percent (snareBRows[snare_b_row::NoiseSizzle])),
      noise_attack (voice_params::make<vamba::TweakTimeMsParameter> (snareBRows[snare_b_row::NoiseAttack])),
      noise_low_cut (voice_params::make<vamba::TweakFreqParameter> (snareBRows[snare_b_row::NoiseLowCut])),
      pulse_width (voice_params::make<vamba::TweakTimeMsParameter> (snareBRows[snare_b_row::PulseWidth])),
      pulse_attack (voice_params::make<vamba::TweakTimeMsParameter> (snareBRows[snare_b_row::PulseAttack])),
      pulse_decay (voice_params::make<vamba::TweakTimeMsParameter> (snareBRows[snare_b_row::PulseDecay])),
      pitchmod_decay (voice_params::make<vamba::TweakTimeMsParameter> (snareBRows[snare_b_row::PitchModDecay])),
      pitchmod_scale (voice_params::make_base (snareBRows[snare_b_row::PitchModScale], &chowdsp::ParamUtils::floatValToString, &chowdsp::ParamUtils::stringToFloatVal)),
      tone_damp (voice_params::make<vamba::TweakFreqParameter> (snareBRows[snare_b_row::ToneDamp])),
      tone_low_cut (voice_params::make<vamba::TweakFreqParameter> (snareBRows[snare_b_row::ToneLowCut])),
      effects {
          // frequency, q
          DisperserParams { snareBIdPrefix + "disperser_", name, 400.01f, 0.35f },
          // tone, drive, depth, mix
          ExciterParams { snareBIdPrefix + "exciter_", name, 1100.0f, 0.5f, 0.33f, 0.25f },
          // bass, bias, saturation
          SaturationParams { snareBIdPrefix + "sat_", name, 0.0f, 1.0f, 0.5f },
          // transients, pump, speed
          TransientParams { snareBIdPrefix + "transients_", name, 0.4f, 0.6f, 0.6f },
          // speed, amount
          CompressorParams { snareBIdPrefix + "compressor_", name, 12.01f, 0.0f },
          FilterParams { snareBIdPrefix + "filter_", name, false },
      },
      repitch (this, snareBIdPrefix + "repitch_", name, 0.0f),
      mixer (this, snareBIdPrefix + "mixer_", name, voice_params::versionHint)
{
    // Host order: the main knobs, the repitch group between them and the calibration, and the
    // compressor ahead of the transient shaper (unlike the chain order).
    add (noise_level, noise_decay, snare_freq, snare_decay,
         repitch,
         noise_cutoff, noise_sizzle, noise_attack, noise_low_cut,
         pulse_width, pulse_attack, pulse_decay,
         pitchmod_decay, pitchmod_scale,
         tone_damp, tone_low_cut);
    // The effect sets register after the tone parameters, one after another in argument order.
    effect_params::add_sets (*this, effects.disperser, effects.exciter, effects.saturation,
                             effects.compressor, effects.transients, effects.filter);
    // Closes the host list with the mixer strip.
    add (mixer);
}

SnareBParams::~SnareBParams() = default;
} // namespace vamba::dsp

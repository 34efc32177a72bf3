/*
 * Builds the clap's parameter tree from a table of row specifications, one per voice parameter,
 * plus its effect sets and mixer strip. These use the "clap_" identifier prefix and the "clap"
 * display name. The four hand offsets take their defaults from ClapParams::handOffsets, so they
 * start at the spacing the envelope generator uses. Parameters without a fitting unit type are
 * made through make_base with explicit text conversions. The add calls then register everything
 * with the host in an order that differs from creation order.
 */
#include "dsp/params/clap_params.h"

#include "dsp/params/voice_param_conversions.h"
#include "dsp/params/voice_param_rows.h"
#include "framework/param_utils.h"

namespace vamba::dsp
{
namespace
{
    using voice_params::linear;

    // Member (and creation) order.
    namespace clap_row
    {
        // Enumerators index clapRows, so the enum and the table must list rows in the same
        // sequence; NumRows sizes the table.
        enum Row
        {
            ResFreq,
            NumHands,
            Spread,
            EarlyDecay,
            LateDecay,
            HandsOff0,
            HandsOff1,
            HandsOff2,
            HandsOff3,
            EnvEarlyAtt,
            EnvLateAtt,
            ResRfb,
            ResRmult,
            NumRows
        };
    } // namespace clap_row

    // Hand offsets count from 0 in identifiers and from 1 in display names.
    constexpr std::array<voice_params::Spec, clap_row::NumRows> clapRows { {
        { "clap_resfreq", "clap pitch", 150.0f, 8000.0f, 1000.0f, 1000.0f },
        { "clap_num_hands", "clap hands", 2.0f, 8.0f, linear, 5.0f },
        { "clap_spread", "clap spread", 5.0f, 50.0f, 30.0f, 40.01f },
        { "clap_early_decay", "clap early decay", 4.0f, 30.0f, 8.0f, 7.4f },
        { "clap_late_decay", "clap late decay", 4.0f, 400.0f, 40.0f, 35.01f },
        { "clap_hands_off0", "clap hands offset 1", 0.5f, 2.0f, linear, ClapParams::handOffsets[0] },
        { "clap_hands_off1", "clap hands offset 2", 0.5f, 2.0f, linear, ClapParams::handOffsets[1] },
        { "clap_hands_off2", "clap hands offset 3", 0.5f, 2.0f, linear, ClapParams::handOffsets[2] },
        { "clap_hands_off3", "clap hands offset 4", 0.5f, 2.0f, linear, ClapParams::handOffsets[3] },
        { "clap_env_early_att", "clap envelope att early", 0.01f, 10.0f, 1.25f, 0.051f },
        { "clap_env_late_att", "clap envelope att late", 0.01f, 10.0f, 1.25f, 0.051f },
        { "clap_res_rfb", "clap resonator feedback", 50000.0f, 500000.0f, 150000.0f, 80000.0f },
        { "clap_res_rmult", "clap resonator scale", 0.0f, 1.0f, linear, 0.6f },
    } };

    // Identifier prefix for the effect sets and the mixer only; the rows spell out their own
    // "clap_" identifiers in full.
    constexpr chowdsp::StringLiteral clapIdPrefix { "clap_" };

    // Hand offsets show three decimals, so the default 0.985 reads "0.985", and typed text is
    // parsed back through stringToFloatVal.
    chowdsp::OptionalPointer<vamba::FloatParameterBase> makeHandOffset (const voice_params::Spec& spec)
    {
        return voice_params::make_base (spec, &chowdsp::ParamUtils::floatValToStringDecimal<3>, &chowdsp::ParamUtils::stringToFloatVal);
    }
} // namespace

// `name` is the class's "clap" literal and serves as the display prefix for every effect set and
// the mixer; identifiers join clapIdPrefix with each suffix, giving for example "clap_exciter_".
ClapParams::ClapParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      resfreq (voice_params::make<vamba::FreqParameter> (clapRows[clap_row::ResFreq])),
      numHands (voice_params::make_base (clapRows[clap_row::NumHands], &count_to_string, &count_from_string)),
      spread (voice_params::make<vamba::TimeMsParameter> (clapRows[clap_row::Spread])),
      early_decay (voice_params::make<vamba::TimeMsParameter> (clapRows[clap_row::EarlyDecay])),
      late_decay (voice_params::make<vamba::TimeMsParameter> (clapRows[clap_row::LateDecay])),
      hands_off { makeHandOffset (clapRows[clap_row::HandsOff0]),
                  makeHandOffset (clapRows[clap_row::HandsOff1]),
                  makeHandOffset (clapRows[clap_row::HandsOff2]),
                  makeHandOffset (clapRows[clap_row::HandsOff3]) },
      env_early_att (voice_params::make<vamba::TweakTimeMsParameter> (clapRows[clap_row::EnvEarlyAtt])),
      env_late_att (voice_params::make<vamba::TweakTimeMsParameter> (clapRows[clap_row::EnvLateAtt])),
      resonatorRfb (voice_params::make_base (clapRows[clap_row::ResRfb], &resistance_whole_to_string, &resistance_from_string)),
      res_rmult (voice_params::make_percent (clapRows[clap_row::ResRmult])),
      effects {
          // frequency, q
          DisperserParams { clapIdPrefix + "disperser_", name, 400.01f, 0.2f },
          // tone, drive, depth, mix
          ExciterParams { clapIdPrefix + "exciter_", name, 1200.0f, 0.5f, 0.33f, 0.25f },
          // bass, bias, saturation
          SaturationParams { clapIdPrefix + "sat_", name, 0.0f, 1.0f, 0.0f },
          // transients, pump, speed
          TransientParams { clapIdPrefix + "transients_", name, 0.5f, 0.5f, 0.5f },
          // speed, amount
          CompressorParams { clapIdPrefix + "compressor_", name, 10.0f, 0.1f },
          FilterParams { clapIdPrefix + "filter_", name, false },
      },
      mixer (this, clapIdPrefix + "mixer_", name, voice_params::versionHint)
{
    // Host order: the resonator scale ahead of its feedback, and the compressor ahead of the
    // transient shaper (unlike the chain order).
    add (resfreq, numHands, spread, early_decay, late_decay,
         hands_off,
         env_early_att, env_late_att,
         res_rmult, resonatorRfb);
    // Effect sets reach the host in this argument order, independent of the brace order in
    // `effects` above.
    effect_params::add_sets (*this, effects.disperser, effects.exciter, effects.saturation,
                             effects.compressor, effects.transients, effects.filter);
    // The mixer strip is registered last, after every voice and effect parameter.
    add (mixer);
}

ClapParams::~ClapParams() = default;
} // namespace vamba::dsp

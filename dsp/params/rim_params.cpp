/*
 * Builds the rimshot's parameters from a table of specs whose rows an enum names in member order.
 * The constructor turns each row into a typed parameter, adds the effect chain sets and the mixer
 * strip, then registers everything with add in host order, which differs from declaration order.
 * The voice knobs come first, then the effect sets through effect_params::add_sets, then the
 * mixer. Effect and mixer identifiers share the prefix "rim_", and their display names share
 * "rim".
 */
#include "dsp/params/rim_params.h"

#include <array>

#include "dsp/params/voice_param_conversions.h"
#include "dsp/params/voice_param_rows.h"

namespace vamba::dsp
{
namespace
{
    using namespace voice_params;

    // Member (and creation) order; each resonator pair element 0 first.
    namespace rim_row
    {
        // Each enumerator indexes rimRows and NumRows sizes it, so a row added, dropped or moved
        // here must move at the same place in the table, or a member reads another row's spec.
        enum Row
        {
            Snappy,
            Pitch1,
            Pitch2,
            Decay,
            LowCut,
            ResFb0,
            ResFb1,
            ResRg0,
            ResRg1,
            C580,
            C581,
            C590,
            C591,
            FbCut0,
            FbCut1,
            OscGain0,
            OscGain1,
            NumRows
        };
    } // namespace rim_row

    // Fields per row are identifier, display name, minimum, maximum, the value at half travel (or
    // linear for an even mapping) and default. For example rim_low_cut runs 500–5000 Hz, sits at
    // 1500 Hz at half travel and starts at 2000 Hz.
    constexpr std::array<Spec, rim_row::NumRows> rimRows { {
        { "rim_snappy", "rim snappy", 0.0f, 1.0f, linear, 0.5f },
        { "rim_pitch1", "rim pitch 1", 0.0f, 1.0f, linear, 0.4f },
        { "rim_pitch2", "rim pitch 2", 0.0f, 1.0f, linear, 0.7f },
        { "rim_decay", "rim decay", 0.0f, 1.0f, linear, 0.4f },
        { "rim_low_cut", "rim cutoff", 500.0f, 5000.0f, 1500.0f, 2000.0f },
        { "rim_res_fb0", "rim resonator 1 res fb", 100000.0f, 1000000.0f, 330000.0f, 500010.0f },
        { "rim_res_fb1", "rim resonator 2 res fb", 100000.0f, 1000000.0f, 330000.0f, 300000.0f },
        { "rim_res_rg0", "rim resonator 1 res gain", 500.0f, 10000.0f, 2200.0f, 5000.0f },
        { "rim_res_rg1", "rim resonator 2 res gain", 500.0f, 10000.0f, 2200.0f, 880.0f },
        { "rim_res_c580", "rim resonator 1 cap 58", 1.0e-9f, 9.0e-9f, 4.0e-9f, 4.7e-9f },
        { "rim_res_c581", "rim resonator 2 cap 58", 1.0e-9f, 9.0e-9f, 4.0e-9f, 2.2e-9f },
        { "rim_res_c590", "rim resonator 1 cap 59", 1.0e-9f, 9.0e-9f, 4.0e-9f, 4.7e-9f },
        { "rim_res_c591", "rim resonator 2 cap 59", 1.0e-9f, 9.0e-9f, 4.0e-9f, 4.0e-9f },
        { "rim_fb_cut0", "rim feedback cutoff 1", 100.0f, 10000.0f, 1000.0f, 4000.1f },
        { "rim_fb_cut1", "rim feedback cutoff 2", 100.0f, 10000.0f, 1000.0f, 4000.1f },
        { "rim_osc_gain0", "rim balance res 1", -12.0f, 12.0f, linear, 3.0f },
        { "rim_osc_gain1", "rim balance res 2", -12.0f, 12.0f, linear, 3.0f },
    } };

    // Gives "rim_", the start of every effect and mixer identifier here, such as "rim_exciter_";
    // display names take the bare voice name without a separator.
    constexpr auto rimIdPrefix = RimParams::name + "_";
    constexpr auto rimNamePrefix = RimParams::name;

    // Capacitance rows need a metric parameter with the unit "F" instead of the voice_params
    // makers, but identifier, display name, range and default still come from the row, so the
    // table stays the one source.
    chowdsp::OptionalPointer<chowdsp::MetricParameter> make_capacitance (const Spec& spec)
    {
        return chowdsp::OptionalPointer<chowdsp::MetricParameter> { id_of (spec), juce::String::fromUTF8 (spec.name), range_of (spec), spec.defaultValue, juce::String { "F" }, 2 };
    }
} // namespace

// Members are built in declaration order, which the row enum follows, each from its own row. The
// holder gets an empty group name, where the send rack passes "Send Effects". In every pair index
// 0 is resonator 1, matching the rows ending in 0.
RimParams::RimParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      snappy (make_percent (rimRows[rim_row::Snappy])),
      pitch1 (make_percent (rimRows[rim_row::Pitch1])),
      pitch2 (make_percent (rimRows[rim_row::Pitch2])),
      decay (make_percent (rimRows[rim_row::Decay])),
      lowCut (make<vamba::FreqParameter> (rimRows[rim_row::LowCut])),
      // The feedback resistances show one decimal up to 99 kΩ, the gain resistances only between
      // 1 kΩ and 9.9 kΩ.
      resonatorRfb { make_base (rimRows[rim_row::ResFb0], &resistance_fine_to_99k_to_string, &resistance_from_string),
                     make_base (rimRows[rim_row::ResFb1], &resistance_fine_to_99k_to_string, &resistance_from_string) },
      resonatorRg { make_base (rimRows[rim_row::ResRg0], &resistance_fine_1k_to_9k9_to_string, &resistance_from_string),
                    make_base (rimRows[rim_row::ResRg1], &resistance_fine_1k_to_9k9_to_string, &resistance_from_string) },
      resonatorC58 { make_capacitance (rimRows[rim_row::C580]), make_capacitance (rimRows[rim_row::C581]) },
      resonatorC59 { make_capacitance (rimRows[rim_row::C590]), make_capacitance (rimRows[rim_row::C591]) },
      feedbackCutoff { make<vamba::TweakFreqParameter> (rimRows[rim_row::FbCut0]), make<vamba::TweakFreqParameter> (rimRows[rim_row::FbCut1]) },
      oscGain { make<vamba::TweakGainParameter> (rimRows[rim_row::OscGain0]), make<vamba::TweakGainParameter> (rimRows[rim_row::OscGain1]) },
      effects {
          // freq (just above 400 Hz), q
          DisperserParams { rimIdPrefix + DisperserParams::prefix, rimNamePrefix, 400.01f, 0.2f },
          // tone, drive, depth, mix
          ExciterParams { rimIdPrefix + "exciter_", rimNamePrefix, 1000.0f, 0.5f, 0.33f, 0.5f },
          // bass, bias, saturation
          SaturationParams { rimIdPrefix + "sat_", rimNamePrefix, 0.0f, 0.75f, 0.0f },
          // transients, pump, speed
          TransientParams { rimIdPrefix + TransientParams::prefix, rimNamePrefix, 0.0f, 0.5f, 0.5f },
          // speed (ms), amount; the ratio starts at 4.5 : 1
          CompressorParams { rimIdPrefix + CompressorParams::prefix, rimNamePrefix, 20.0f, 0.5f },
          FilterParams { rimIdPrefix + "filter_", rimNamePrefix, false },
      },
      mixer (this, rimIdPrefix + "mixer_", rimNamePrefix, versionHint)
{
    // Host order: snappy follows decay, each resonator pair stands together, and the compressor
    // comes ahead of the transient shaper although the chain runs the shaper first.
    add (pitch1, pitch2, decay, snappy, lowCut,
         resonatorRfb, resonatorRg, resonatorC58, resonatorC59, feedbackCutoff, oscGain);
    // The effect sets register after the voice's own knobs, in the argument order given here.
    effect_params::add_sets (*this, effects.disperser, effects.exciter, effects.saturation,
                             effects.compressor, effects.transients, effects.filter);
    // Built with this holder as parent, the mixer strip registers last and so ends the voice's
    // host list.
    add (mixer);
}

RimParams::~RimParams() = default;
} // namespace vamba::dsp

/*
 * Builds the parameter trees of both congas from one template. congaRowsFor picks the low or high
 * row table at compile time, and the class-level prefix and name give the effect sets and mixer
 * their identifiers and display names. Most knobs are plain 0..1 percentages, which the voice
 * turns into component values through the three fixed centred ranges. The pulse resistance uses a
 * metric-prefixed ohm parameter made here, and the resonator feedback uses a base parameter with
 * resistance text conversions. Both instantiations are compiled in this file.
 */
#include "dsp/params/conga_params.h"

#include <array>

#include "dsp/params/voice_param_conversions.h"
#include "dsp/params/voice_param_rows.h"

namespace vamba::dsp
{
namespace
{
    using namespace voice_params;

    // Member (and creation) order.
    namespace conga_row
    {
        // Enumerators index both row tables, so each table must list its rows in this sequence.
        enum Row
        {
            // Pitch through PulseCutoff are the five main knobs; the rows after them are
            // calibration controls.
            Pitch,
            Decay,
            Bite,
            Tone,
            PulseCutoff,
            PulseRp,
            Attack,
            PitchLow,
            PitchHigh,
            ResRfb,
            NumRows
        };
    } // namespace conga_row

    using CongaRows = std::array<Spec, conga_row::NumRows>;

    // The two congas differ only in their names and the tone default. The pitch low sits just
    // above 250 Hz.
    constexpr CongaRows congaLowRows { {
        { "cong_low_pitch", "conga low pitch", 0.0f, 1.0f, linear, 0.15f },
        { "cong_low_decay", "conga low decay", 0.0f, 1.0f, linear, 0.7f },
        { "cong_low_bite", "conga low slap", 0.0f, 1.0f, linear, 0.0f },
        { "cong_low_tone", "conga low tone", 0.0f, 1.0f, linear, 0.3f },
        { "cong_low_pulse_cutoff", "conga low pulse cutoff", 0.0f, 1.0f, linear, 0.0f },
        { "cong_low_pulse_rp", "conga low pulse res", 1000.0f, 3000.0f, linear, 2000.0f },
        { "cong_low_attack", "conga low pulse attack", 0.0f, 5.0f, 1.0f, 0.0f },
        { "cong_low_pitch_low", "conga low pitch low", 220.0f, 1000.0f, 500.0f, 250.01f },
        { "cong_low_pitch_high", "conga low pitch high", 1000.0f, 4000.0f, 2000.0f, 2000.0f },
        { "cong_low_res_rfb", "conga low resonator res fb", 100000.0f, 850000.0f, 400000.0f, 850000.0f },
    } };

    // Matches congaLowRows in every value except the tone default, which is 0.55 here against 0.3.
    constexpr CongaRows congaHighRows { {
        { "cong_hi_pitch", "conga high pitch", 0.0f, 1.0f, linear, 0.15f },
        { "cong_hi_decay", "conga high decay", 0.0f, 1.0f, linear, 0.7f },
        { "cong_hi_bite", "conga high slap", 0.0f, 1.0f, linear, 0.0f },
        { "cong_hi_tone", "conga high tone", 0.0f, 1.0f, linear, 0.55f },
        { "cong_hi_pulse_cutoff", "conga high pulse cutoff", 0.0f, 1.0f, linear, 0.0f },
        { "cong_hi_pulse_rp", "conga high pulse res", 1000.0f, 3000.0f, linear, 2000.0f },
        { "cong_hi_attack", "conga high pulse attack", 0.0f, 5.0f, 1.0f, 0.0f },
        { "cong_hi_pitch_low", "conga high pitch low", 220.0f, 1000.0f, 500.0f, 250.01f },
        { "cong_hi_pitch_high", "conga high pitch high", 1000.0f, 4000.0f, 2000.0f, 2000.0f },
        { "cong_hi_res_rfb", "conga high resonator res fb", 100000.0f, 850000.0f, 400000.0f, 850000.0f },
    } };

    // Both tables are constexpr, so the chosen one is returned by reference with no copy.
    template <CongaMode mode>
    constexpr const CongaRows& congaRowsFor()
    {
        return mode == CongaMode::Low ? congaLowRows : congaHighRows;
    }

    /** Ohms with a metric prefix; the unit is the Greek capital omega. */
    chowdsp::OptionalPointer<chowdsp::MetricParameter> make_resistance (const Spec& spec)
    {
        // The identifier and range come from the row through id_of and range_of, so this parameter
        // follows the same table as the others.
        return chowdsp::OptionalPointer<chowdsp::MetricParameter> { id_of (spec),
                                                                   juce::String::fromUTF8 (spec.name),
                                                                   range_of (spec),
                                                                   spec.defaultValue,
                                                                   juce::String::fromUTF8 ("\xce\xa9"),
                                                                   1 };
    }
} // namespace

// Each member reads its row from congaRowsFor<mode>(), so Low and High share this one constructor.
// Effect identifiers join the class prefix with each effect's own suffix, giving for example
// "cong_hi_exciter_" for the high conga's exciter.
template <CongaMode mode>
CongaParams<mode>::CongaParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      decay_range (effect_params::centred_range (1.8e-5f, 3.16e-5f, 3.05e-5f)),
      pulse_cutoff_range (effect_params::centred_range (1.0e-9f, 1.0e-8f, 3.3e-9f)),
      tone_range (effect_params::centred_range (5.0e-9f, 5.0e-8f, 1.6e-8f)),
      pitch (make_percent (congaRowsFor<mode>()[conga_row::Pitch])),
      decay (make_percent (congaRowsFor<mode>()[conga_row::Decay])),
      bite (make_percent (congaRowsFor<mode>()[conga_row::Bite])),
      tone (make_percent (congaRowsFor<mode>()[conga_row::Tone])),
      pulse_cutoff (make_percent (congaRowsFor<mode>()[conga_row::PulseCutoff])),
      pulse_rp (make_resistance (congaRowsFor<mode>()[conga_row::PulseRp])),
      attack (make<vamba::TweakTimeMsParameter> (congaRowsFor<mode>()[conga_row::Attack])),
      pitch_low (make<vamba::TweakFreqParameter> (congaRowsFor<mode>()[conga_row::PitchLow])),
      pitch_high (make<vamba::TweakFreqParameter> (congaRowsFor<mode>()[conga_row::PitchHigh])),
      // Whole kilo-ohms over its whole range.
      res_rfb (make_base (congaRowsFor<mode>()[conga_row::ResRfb], &resistance_fine_to_99k_to_string, &resistance_from_string)),
      effects {
          // tone, drive, depth, mix
          ExciterParams { prefix + "exciter_", name, 1100.0f, 0.5f, 0.3f, 0.3f },
          // the drive's amount; its gain ahead of the clipping stages is fixed
          make_transistor_drive (prefix, name, 0.05f),
          // bass, bias, saturation
          SaturationParams { prefix + "sat_", name, 0.0f, 0.01f, 0.0f },
          // transients, pump, speed
          TransientParams { prefix + TransientParams::prefix, name, 0.0f, 0.0f, 0.0f },
          // speed (ms), amount; the ratio starts at 4.5 : 1
          CompressorParams { prefix + CompressorParams::prefix, name, 18.0f, 0.4f },
          FilterParams { prefix + "filter_", name, false },
      },
      mixer (this, prefix + "mixer_", name, versionHint)
{
    // Host order: the attack follows the resonator feedback, and the compressor comes ahead of the
    // transient shaper although the chain runs the shaper first.
    add (pitch, decay, bite, tone, pulse_cutoff,
         pulse_rp, pitch_low, pitch_high, res_rfb, attack);
    // Effect sets follow the voice parameters in the host's list, and the mixer strip comes last.
    effect_params::add_sets (*this, effects.exciter, effects.transistor_drive, effects.saturation,
                             effects.compressor, effects.transients, effects.filter);
    add (mixer);
}

template <CongaMode mode>
CongaParams<mode>::~CongaParams() = default;

// The header declares both specialisations extern, so the constructor and destructor are emitted
// only here; a new CongaMode needs a CongaNames specialisation and its own line here.
template class CongaParams<CongaMode::Low>;
template class CongaParams<CongaMode::High>;
} // namespace vamba::dsp

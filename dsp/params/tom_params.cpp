/*
 * Builds both tom voices' parameters from one class template. The mode picks a table of specs, low
 * or high; both tables use the same ranges, and their identifiers differ only in the voice word.
 * The constructor makes the fourteen voice parameters, an effect chain with a transistor drive
 * where the snares have a disperser, and the mixer strip, then registers them in host order. Last
 * it links the pitch knob to the pitch range so the knob can be named as a frequency. Only the Low
 * and High forms are instantiated.
 */
#include "dsp/params/tom_params.h"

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
    namespace tom_row
    {
        // Indexes both tom tables, so each table must keep this order and hold NumRows entries.
        enum Row
        {
            Rumble,
            Pitch,
            Q,
            Sustain,
            PulseCutoff,
            PulseWidth,
            PulseGain,
            MakeupCutoff,
            MakeupGain,
            RumbleLowCut,
            RumbleHighCut,
            RumbleGain,
            PitchLow,
            PitchHigh,
            NumRows
        };
    } // namespace tom_row

    using TomRows = std::array<Spec, tom_row::NumRows>;

    // q's middle of travel is the flat Butterworth value 1/sqrt 2.
    constexpr float tomFlatQ = 0.70710678f;

    // Same ranges for both toms; the low tom sits an octave lower with more rumble.
    constexpr TomRows tomLowRows { {
        { "tom_low_rumble", "tom low rumble", 0.0f, 1.0f, linear, 0.65f },
        { "tom_low_pitch", "tom low frequency", 0.0f, 1.0f, linear, 0.65f },
        { "tom_low_q", "tom low length", 0.1f, 2.0f, tomFlatQ, 0.3f },
        { "tom_low_sustain", "tom low sustain", 0.0f, 1.0f, linear, 0.5f },
        { "tom_low_pulse_cutoff", "tom low pulse cutoff", 100.0f, 10000.0f, 1000.0f, 3800.0f },
        { "tom_low_pulse_width", "tom low pulse width", 0.1f, 10.0f, 1.0f, 1.8f },
        { "tom_low_pulse_gain", "tom low pulse gain", -12.0f, 12.0f, linear, -4.0f },
        { "tom_low_makeup_cutoff", "tom low makeup cutoff", 500.0f, 10000.0f, 2200.0f, 1000.0f },
        { "tom_low_makeup_gain", "tom low makeup gain", -12.0f, 12.0f, linear, 0.0f },
        { "tom_low_rumble_low_cut", "tom low rumble cutoff 1", 50.0f, 5000.0f, 500.0f, 154.0f },
        { "tom_low_rumble_high_cut", "tom low rumble cutoff 2", 100.0f, 10000.0f, 1000.0f, 402.0f },
        { "tom_low_rumble_gain", "tom low rumble gain", -24.0f, 24.0f, linear, 12.0f },
        { "tom_low_pitch_low", "tom low pitch low", 50.0f, 800.0f, 200.0f, 65.0f },
        { "tom_low_pitch_high", "tom low pitch high", 60.0f, 1000.0f, 330.0f, 130.0f },
    } };

    // Compared with the low table, only defaults change. The makeup gain starts at 4 dB instead of
    // 0, the rumble cutoffs at 268/723 Hz instead of 154/402 Hz, the rumble gain at 3 dB instead
    // of 12, and the pitch range at 100–200 Hz instead of 65–130 Hz.
    constexpr TomRows tomHighRows { {
        { "tom_high_rumble", "tom high rumble", 0.0f, 1.0f, linear, 0.65f },
        { "tom_high_pitch", "tom high frequency", 0.0f, 1.0f, linear, 0.65f },
        { "tom_high_q", "tom high length", 0.1f, 2.0f, tomFlatQ, 0.3f },
        { "tom_high_sustain", "tom high sustain", 0.0f, 1.0f, linear, 0.5f },
        { "tom_high_pulse_cutoff", "tom high pulse cutoff", 100.0f, 10000.0f, 1000.0f, 3800.0f },
        { "tom_high_pulse_width", "tom high pulse width", 0.1f, 10.0f, 1.0f, 1.8f },
        { "tom_high_pulse_gain", "tom high pulse gain", -12.0f, 12.0f, linear, -4.0f },
        { "tom_high_makeup_cutoff", "tom high makeup cutoff", 500.0f, 10000.0f, 2200.0f, 1000.0f },
        { "tom_high_makeup_gain", "tom high makeup gain", -12.0f, 12.0f, linear, 4.0f },
        { "tom_high_rumble_low_cut", "tom high rumble cutoff 1", 50.0f, 5000.0f, 500.0f, 268.0f },
        { "tom_high_rumble_high_cut", "tom high rumble cutoff 2", 100.0f, 10000.0f, 1000.0f, 723.0f },
        { "tom_high_rumble_gain", "tom high rumble gain", -24.0f, 24.0f, linear, 3.0f },
        { "tom_high_pitch_low", "tom high pitch low", 50.0f, 800.0f, 200.0f, 100.0f },
        { "tom_high_pitch_high", "tom high pitch high", 60.0f, 1000.0f, 330.0f, 200.0f },
    } };

    // Picks the table at compile time from the mode; any mode other than Low gets the high rows.
    template <TomsMode mode>
    constexpr const TomRows& tomRowsFor()
    {
        return mode == TomsMode::Low ? tomLowRows : tomHighRows;
    }
} // namespace

// Each member reads its row through tomRowsFor, so the same code fills either tom. q is a plain
// number of 0.1–2 with 0.70710678 at half travel and 0.3 at start. The chain puts the transistor
// drive second, made by make_transistor_drive rather than a params constructor.
template <TomsMode mode>
TomParams<mode>::TomParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      rumble (make_percent (tomRowsFor<mode>()[tom_row::Rumble])),
      pitch (make_percent (tomRowsFor<mode>()[tom_row::Pitch])),
      q (make_base (tomRowsFor<mode>()[tom_row::Q], &chowdsp::ParamUtils::floatValToString, &chowdsp::ParamUtils::stringToFloatVal)),
      sustain (make_percent (tomRowsFor<mode>()[tom_row::Sustain])),
      pulse_cutoff (make<vamba::FreqParameter> (tomRowsFor<mode>()[tom_row::PulseCutoff])),
      pulse_width (make<vamba::TweakTimeMsParameter> (tomRowsFor<mode>()[tom_row::PulseWidth])),
      pulse_gain (make<vamba::TweakGainParameter> (tomRowsFor<mode>()[tom_row::PulseGain])),
      makeup_cutoff (make<vamba::TweakFreqParameter> (tomRowsFor<mode>()[tom_row::MakeupCutoff])),
      makeup_gain (make<vamba::TweakGainParameter> (tomRowsFor<mode>()[tom_row::MakeupGain])),
      rumble_low_cut (make<vamba::TweakFreqParameter> (tomRowsFor<mode>()[tom_row::RumbleLowCut])),
      rumble_high_cut (make<vamba::TweakFreqParameter> (tomRowsFor<mode>()[tom_row::RumbleHighCut])),
      rumble_gain (make<vamba::TweakGainParameter> (tomRowsFor<mode>()[tom_row::RumbleGain])),
      pitch_low (make<vamba::TweakFreqParameter> (tomRowsFor<mode>()[tom_row::PitchLow])),
      pitch_high (make<vamba::TweakFreqParameter> (tomRowsFor<mode>()[tom_row::PitchHigh])),
      effects {
          // tone, drive, depth, mix
          ExciterParams { prefix + "exciter_", name, 1100.0f, 0.5f, 0.35f, 0.25f },
          // the drive's amount; its gain ahead of the clipping stages is fixed
          make_transistor_drive (prefix, name, 0.1f),
          // bass, bias, saturation
          SaturationParams { prefix + "sat_", name, 0.0f, 0.01f, 0.4f },
          // transients, pump, speed
          TransientParams { prefix + TransientParams::prefix, name, 1.0f, 0.0f, 0.3f },
          // speed (ms), amount; the ratio starts at 4.5 : 1
          CompressorParams { prefix + CompressorParams::prefix, name, 14.0f, 0.35f },
          FilterParams { prefix + "filter_", name, false },
      },
      mixer (this, prefix + "mixer_", name, versionHint)
{
    // Host order: the makeup pair follows the pitch range, and the compressor comes ahead of the
    // transient shaper although the chain runs the shaper first.
    add (rumble, pitch, q, sustain, pulse_cutoff,
         pulse_width, pulse_gain,
         rumble_low_cut, rumble_high_cut, rumble_gain,
         pitch_low, pitch_high,
         makeup_cutoff, makeup_gain);
    // The transistor drive takes the second host slot, as the disperser does for the snares.
    effect_params::add_sets (*this, effects.exciter, effects.transistor_drive, effects.saturation,
                             effects.compressor, effects.transients, effects.filter);
    add (mixer);

    // The pitch knob names a frequency between the current (modulated) pitch low and pitch high.
    // It keeps only this set's address, which fits the mapping's inline storage.
    pitch->to_frequency = nullptr;
    // Set in the body because it needs pitch_low and pitch_high already built. The lambda
    // dereferences them on each call, so the current values are used, and it stays valid while
    // this set lives, since it holds only this.
    pitch->to_frequency = [this] (double x) { return tom_pitch_to_frequency (*pitch_low, *pitch_high, x); };
}

template <TomsMode mode>
TomParams<mode>::~TomParams() = default;

// The constructor template is defined only in this file, so these two lines are the only forms
// other files can construct.
template class TomParams<TomsMode::Low>;
template class TomParams<TomsMode::High>;
} // namespace vamba::dsp

/*
 * Builds the "kick b" parameter group from a constant table of row specs. Each member is made from
 * its own row. The constructor then registers the members in host order, which differs from member
 * order, followed by the effect sets and the mixer strip. The effect and mixer identifiers all
 * start with the same "kick_b_" prefix as the table's identifiers.
 */
#include "dsp/params/kick_b_params.h"

#include "dsp/params/voice_param_conversions.h"
#include "dsp/params/voice_param_rows.h"
#include "framework/param_utils.h"

namespace vamba::dsp
{
namespace
{
    using voice_params::linear;

    // Member (and creation) order.
    namespace kick_b_row
    {
        // Each row indexes `kickBRows`, and `NumRows` sizes that array, so a new row needs a table
        // entry at the same position or every later member reads the wrong spec.
        enum Row
        {
            TrigAmp,
            Frequency,
            Decay,
            PitchMod,
            Tone,
            PulseCutoff,
            PulseWidth,
            PitchModScale,
            PitchModDecay,
            ResRfb,
            ResRg,
            NumRows
        };
    } // namespace kick_b_row

    // Each row gives identifier, display name, range start and end, then a centre value or
    // `linear`, then the default. For example, frequency runs from 32 to 200 Hz, centred on 80 Hz,
    // with a default of 55.001 Hz.
    constexpr std::array<voice_params::Spec, kick_b_row::NumRows> kickBRows { {
        { "kick_b_trig_amp", "kick b drive", 0.0f, 1.0f, linear, 0.65f },
        { "kick_b_frequency", "kick b frequency", 32.0f, 200.0f, 80.0f, 55.001f },
        { "kick_b_decay", "kick b length", 0.0f, 1.0f, linear, 0.3f },
        { "kick_b_pitch_mod", "kick b body", 0.0f, 1.0f, linear, 0.7f },
        { "kick_b_tone", "kick b click", 300.0f, 7000.0f, 800.0f, 1900.0f },
        { "kick_b_pulse_cutoff", "kick b pulse cutoff", 20.0f, 20000.0f, 200.0f, 500.0f },
        { "kick_b_pulse_width", "kick b pulse width", 0.1f, 10.0f, 1.0f, 1.0f },
        { "kick_b_pitch_mod_scale", "kick b pitch mod scale", 0.0f, 25.0f, linear, 12.5f },
        { "kick_b_pitch_mod_decay", "kick b pitch mod decay", 1.0f, 100.0f, 10.0f, 8.5f },
        { "kick_b_res_rfb", "kick b resonator feedback", 500000.0f, 1000000.0f, linear, 1000000.0f },
        { "kick_b_res_rg", "kick b resonator res gain", 53500.0f, 75000.0f, linear, 53800.0f },
    } };

    // Prepended to every effect and mixer identifier, so those identifiers share the "kick_b_"
    // start of the table's own rows.
    constexpr chowdsp::StringLiteral kickBIdPrefix { "kick_b_" };

    // Builds the range behind `decay_range`, which is declared first and therefore constructed
    // before the parameters.
    juce::NormalisableRange<float> decayRangeOf()
    {
        juce::NormalisableRange<float> range { 0.0f, 0.0144f };
        // Puts 0.0135 at the knob's middle: half the travel covers 0 to 0.0135 and the other half
        // only the last 0.0009 up to 0.0144.
        range.setSkewForCentre (0.0135f);
        return range;
    }
} // namespace

// Members are built in declaration order, so `decay_range` exists before any parameter. Each
// parameter's type picks its display format from the same spec.
KickBParams::KickBParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      decay_range (decayRangeOf()),
      trig_amp (voice_params::make_percent (kickBRows[kick_b_row::TrigAmp])),
      frequency (voice_params::make<vamba::FreqParameter> (kickBRows[kick_b_row::Frequency])),
      decay (voice_params::make_percent (kickBRows[kick_b_row::Decay])),
      pitch_mod (voice_params::make_percent (kickBRows[kick_b_row::PitchMod])),
      tone (voice_params::make<vamba::FreqParameter> (kickBRows[kick_b_row::Tone])),
      pulse_cutoff (voice_params::make<vamba::TweakFreqParameter> (kickBRows[kick_b_row::PulseCutoff])),
      pulse_width (voice_params::make<vamba::TweakTimeMsParameter> (kickBRows[kick_b_row::PulseWidth])),
      pitch_mod_scale (voice_params::make_base (kickBRows[kick_b_row::PitchModScale], &chowdsp::ParamUtils::floatValToStringDecimal<2>, &chowdsp::ParamUtils::stringToFloatVal)),
      pitch_mod_decay (voice_params::make<vamba::TweakTimeMsParameter> (kickBRows[kick_b_row::PitchModDecay])),
      resonatorRfb (voice_params::make_base (kickBRows[kick_b_row::ResRfb], &resistance_whole_to_string, &resistance_from_string)),
      resonatorRg (voice_params::make_base (kickBRows[kick_b_row::ResRg], &resistance_fine_to_99k_to_string, &resistance_from_string)),
      effects {
          // depth, amount, in high-pass, in low-pass, out low-pass, attack, release
          SubharmonicsParams { kickBIdPrefix + "sub_", name, 0.6667f, 0.31f, 30.0f, 80.0f, 90.0f, 0.25f, 13.0f },
          // tone, drive, depth, mix
          ExciterParams { kickBIdPrefix + "exciter_", name, 550.01f, 0.5f, 0.33f, 0.17f },
          // tone, tilt
          TiltEQParams { kickBIdPrefix + "tilt_", name, 500.01f, 0.0f },
          // bass, bias, saturation
          SaturationParams { kickBIdPrefix + "sat_", name, 7.00001f, 0.66f, 0.0f },
          // transients, pump, speed
          TransientParams { kickBIdPrefix + "transients_", name, 0.5f, 0.5f, 0.0f },
          FilterParams { kickBIdPrefix + "filter_", name, false },
      },
      mixer (this, kickBIdPrefix + "mixer_", name, voice_params::versionHint)
{
    // Host order: the frequency leads and the drive (trig amp) comes fifth; the voice takes its
    // main controls from the front of this list.
    add (frequency, decay, pitch_mod, tone, trig_amp,
         pulse_cutoff, pulse_width, pitch_mod_scale, pitch_mod_decay, resonatorRfb, resonatorRg);
    // Effect parameters follow the voice's own eleven in host order, and their order here is the
    // host order of the sets.
    effect_params::add_sets (*this, effects.subharmonics, effects.exciter, effects.tilt,
                             effects.saturation, effects.transients, effects.filter);
    // The mixer strip is registered last, after every effect set.
    add (mixer);
}

KickBParams::~KickBParams() = default;
} // namespace vamba::dsp

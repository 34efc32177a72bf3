/*
 * Builds the cowbell's parameter tree from eight voice parameters in a row table, six effect sets
 * and the mixer strip. Effect identifiers and display names are derived from CowbellParams::name.
 * Pitch runs from -1 to 1 yet is made as a percentage, and the two oscillator levels are gain
 * parameters over ±12. The add calls then register everything with the host, voice parameters
 * first and the mixer last.
 */
#include "dsp/params/cowbell_params.h"

#include <array>

#include "dsp/params/voice_param_rows.h"
#include "framework/param_utils.h"

namespace vamba::dsp
{
namespace
{
    using namespace voice_params;

    // Member (and creation) order.
    namespace cowbell_row
    {
        // Enumerators index cowbellRows, so the enum and the table must list rows in the same
        // sequence.
        enum Row
        {
            Snappy,
            Pitch,
            Cutoff,
            GainOsc1,
            GainOsc2,
            PitchOsc1,
            PitchOsc2,
            BpfQ,
            NumRows
        };
    } // namespace cowbell_row

    // Row identifiers spell out "cowbell_" in full, while effect identifiers come from
    // CowbellParams::name plus an underscore, so the two must stay in step.
    constexpr std::array<Spec, cowbell_row::NumRows> cowbellRows { {
        { "cowbell_snappy", "cowbell snappy", 0.0f, 1.0f, linear, 0.18f },
        { "cowbell_pitch", "cowbell pitch", -1.0f, 1.0f, linear, 0.0f },
        { "cowbell_cutoff", "cowbell cutoff", 650.0f, 2000.0f, 1250.0f, 1250.0f },
        { "cowbell_gain_osc1", "cowbell osc 1", -12.0f, 12.0f, linear, 0.0f },
        { "cowbell_gain_osc2", "cowbell osc 2", -12.0f, 12.0f, linear, 0.0f },
        { "cowbell_pitch_osc1", "cowbell pitch osc 1", 100.0f, 4000.0f, 630.0f, 800.0f },
        { "cowbell_pitch_osc2", "cowbell pitch osc 2", 100.0f, 4000.0f, 630.0f, 540.0f },
        { "cowbell_bpf_q", "cowbell balance bpf q", 0.5f, 5.0f, 1.0f, 0.7071f },
    } };

    // Because StringLiteral concatenation is constexpr here, both prefixes are built at compile
    // time.
    constexpr auto cowbellIdPrefix = CowbellParams::name + "_";
    constexpr auto cowbellNamePrefix = CowbellParams::name;
} // namespace

// The band-pass Q shows two decimals, so its default 0.7071 reads "0.71", and typed text goes back
// through stringToFloatVal.
CowbellParams::CowbellParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      snappy (make_percent (cowbellRows[cowbell_row::Snappy])),
      pitch (make_percent (cowbellRows[cowbell_row::Pitch])),
      cutoff (make<vamba::FreqParameter> (cowbellRows[cowbell_row::Cutoff])),
      gainOsc1 (make<vamba::GainParameter> (cowbellRows[cowbell_row::GainOsc1])),
      gainOsc2 (make<vamba::GainParameter> (cowbellRows[cowbell_row::GainOsc2])),
      pitchOsc1 (make<vamba::TweakFreqParameter> (cowbellRows[cowbell_row::PitchOsc1])),
      pitchOsc2 (make<vamba::TweakFreqParameter> (cowbellRows[cowbell_row::PitchOsc2])),
      bpfQ (make_base (cowbellRows[cowbell_row::BpfQ], &chowdsp::ParamUtils::floatValToStringDecimal<2>, &chowdsp::ParamUtils::stringToFloatVal)),
      effects {
          // rate, delay, low cut (just above 1 kHz)
          RingModParams { cowbellIdPrefix + RingModParams::prefix, cowbellNamePrefix, 25.0f, 1.0f, 1000.01f },
          // tone, tilt
          TiltEQParams { cowbellIdPrefix + "tilt_", cowbellNamePrefix, 4000.0f, 0.2f },
          // amount, body, hard, bright
          CymbalEQParams { cowbellIdPrefix + CymbalEQParams::prefix, cowbellNamePrefix, 0.0f, 5.5f, -7.0f, 1.5f },
          // bass, bias, saturation
          SaturationParams { cowbellIdPrefix + "sat_", cowbellNamePrefix, 0.0f, 0.5f, 0.0f },
          // transients, pump, speed
          TransientParams { cowbellIdPrefix + TransientParams::prefix, cowbellNamePrefix, 0.0f, 0.5f, 0.5f },
          FilterParams { cowbellIdPrefix + "filter_", cowbellNamePrefix, false },
      },
      mixer (this, cowbellIdPrefix + "mixer_", cowbellNamePrefix, versionHint)
{
    // Host order: the oscillator pitches precede their levels; among the effects the ring
    // modulator's delay precedes its low cut and the saturation precedes the cymbal equaliser.
    add (snappy, pitch, cutoff,
         pitchOsc1, pitchOsc2, gainOsc1, gainOsc2, bpfQ);
    effect_params::add_sets (*this, effects.ring_mod, effects.tilt, effects.saturation,
                             effects.cymbal_eq, effects.transients, effects.filter);
    // The mixer strip comes last, after all voice and effect parameters.
    add (mixer);
}

CowbellParams::~CowbellParams() = default;
} // namespace vamba::dsp

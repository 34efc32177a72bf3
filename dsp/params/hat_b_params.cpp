/*
 * Builds the parameter sets of the two metal-oscillator hats from one constructor template. A
 * HatBVoice specialisation for each mode supplies the identifier and name prefixes, a sixteen-row
 * spec table and the effect defaults. The constructor creates every member from these, indexed by
 * the shared Row enum. It then registers them in the host order both hats share, adding the
 * mode-specific controls last. The Closed and Open instantiations are the two built.
 */
#include "dsp/params/hat_b_params.h"

#include "dsp/params/voice_param_conversions.h"
#include "dsp/params/voice_param_rows.h"
#include "framework/param_utils.h"

namespace vamba::dsp
{
namespace
{
    using namespace voice_params;

    // Member (and creation) order.
    namespace hat_b_row
    {
        // One enumerator per row of both specialisations' tables, in member order. Both tables
        // must keep the same row order, because each member reads the row at its enumerator.
        enum Row
        {
            Brightness,
            LoCut,
            // The Attack, BalExtraNoise and BalCutoff rows are built for both hats but registered
            // only for the open one.
            Attack,
            // The open hat's row names this control "balance metal"; the closed hat's row calls it
            // "depth".
            FmDepth,
            Pitch,
            Decay,
            MetalOsc0,
            MetalOsc1,
            MetalOsc2,
            MetalOsc3,
            PulseWidth,
            PulseAttack,
            ResRfb,
            ResRmult,
            BalExtraNoise,
            BalCutoff,
            // Sizes both row tables.
            NumRows
        };
    } // namespace hat_b_row

    /** Defaults each hat passes to its effect sets. */
    struct EffectDefaults
    {
        // Field order matches the argument order of each effect constructor below, and the
        // positional initialisers in both specialisations follow it line by line.
        float ringRate, ringDelay, ringLowCut;
        float exciterTone, exciterDrive, exciterDepth, exciterMix;
        float tiltTone, tilt;
        // Saturation defaults, in the order SaturationParams takes them: bass boost in dB, then
        // bias, then the knob.
        float satBass, satBias, saturation;
        float transients, pump, speed;
    };

    // Declared only. The two specialisations below are the sole definitions, so any other mode
    // fails to compile in the constructor.
    template <HatMode>
    struct HatBVoice;

    template <>
    struct HatBVoice<HatMode::Closed>
    {
        // Every row identifier in the table starts with this prefix, and the effect identifiers
        // are built from it, for example "hat_b_exciter_".
        static constexpr chowdsp::StringLiteral idPrefix { "hat_b_" };
        static constexpr chowdsp::StringLiteral namePrefix { "hat b" };

        // Closed hat rows: decay spans 10 to 150 with a last value of 38.01, and lo_cut spans 1000
        // to 15000 with 2000.
        static constexpr std::array<Spec, hat_b_row::NumRows> rows { {
            { "hat_b_brightness", "hat b brightness", 750.0f, 25000.0f, 5000.0f, 6000.0f },
            { "hat_b_lo_cut", "hat b cutoff", 1000.0f, 15000.0f, 2500.0f, 2000.0f },
            { "hat_b_attack", "hat b attack", 0.0f, 1.0f, linear, 0.1f },
            { "hat_b_fm_depth", "hat b depth", 0.0f, 1.0f, linear, 0.5f },
            { "hat_b_pitch", "hat b repitch", 0.0f, 1.0f, linear, 0.5f },
            { "hat_b_decay", "hat b decay", 10.0f, 150.0f, 30.0f, 38.01f },
            { "hat_b_metal_osc0", "hat b metal osc 1", 100.0f, 4000.0f, 650.0f, 1150.0f },
            { "hat_b_metal_osc1", "hat b metal osc 2", 100.0f, 4000.0f, 650.0f, 820.0f },
            { "hat_b_metal_osc2", "hat b metal osc 3", 100.0f, 4000.0f, 650.0f, 317.0f },
            { "hat_b_metal_osc3", "hat b metal osc 4", 100.0f, 4000.0f, 650.0f, 465.0f },
            { "hat_b_pulse_width", "hat b pulse width", 0.5f, 3.0f, linear, 0.8f },
            { "hat_b_pulse_attack", "hat b pulse attack", 0.1f, 1.5f, linear, 1.0f },
            { "hat_b_res_rfb", "hat b resonator feedback", 10000.0f, 100000.0f, 30000.0f, 75000.0f },
            { "hat_b_res_rmult", "hat b resonator scale", 0.1f, 10.0f, 1.0f, 0.6f },
            { "hat_b_bal_extra_noise", "hat b balance noise", 0.0f, 1.0f, linear, 0.5f },
            { "hat_b_bal_cutoff", "hat b balance cutoff", 4000.0f, 20000.0f, 16000.0f, 12000.0f },
        } };

        // Closed hat defaults, grouped by line: ring rate 35, delay 0.5 and low cut 1000.01; then
        // the exciter; then tilt tone 4000.01 with a flat tilt of 0; then saturation at 0; then
        // transients, pump and speed, all at 0.5.
        static constexpr EffectDefaults effects {
            35.0f, 0.5f, 1000.01f,
            5000.0f, 0.5f, 0.2700001f, 0.10001f,
            4000.01f, 0.0f,
            0.0f, 0.5f, 0.0f,
            0.5f, 0.5f, 0.5f,
        };
    };

    template <>
    struct HatBVoice<HatMode::Open>
    {
        // The open hat's identifiers use "hat_open_" rather than the closed hat's "hat_b_", giving
        // for example "hat_open_ring_mod_".
        static constexpr chowdsp::StringLiteral idPrefix { "hat_open_" };
        static constexpr chowdsp::StringLiteral namePrefix { "hat op" };

        // These rows differ from the closed ones in brightness, lo_cut, fm_depth (its name and
        // last value), decay (200 to 1400 instead of 10 to 150) and pulse attack. The other rows
        // match apart from their prefixes.
        static constexpr std::array<Spec, hat_b_row::NumRows> rows { {
            { "hat_open_brightness", "hat op brightness", 750.0f, 25000.0f, 5000.0f, 7500.0f },
            { "hat_open_lo_cut", "hat op cutoff", 1000.0f, 15000.0f, 2500.0f, 5000.0f },
            { "hat_open_attack", "hat op attack", 0.0f, 1.0f, linear, 0.1f },
            { "hat_open_fm_depth", "hat op balance metal", 0.0f, 1.0f, linear, 0.4f },
            { "hat_open_pitch", "hat op repitch", 0.0f, 1.0f, linear, 0.5f },
            { "hat_open_decay", "hat op decay", 200.0f, 1400.0f, 700.0f, 850.0f },
            { "hat_open_metal_osc0", "hat op metal osc 1", 100.0f, 4000.0f, 650.0f, 1150.0f },
            { "hat_open_metal_osc1", "hat op metal osc 2", 100.0f, 4000.0f, 650.0f, 820.0f },
            { "hat_open_metal_osc2", "hat op metal osc 3", 100.0f, 4000.0f, 650.0f, 317.0f },
            { "hat_open_metal_osc3", "hat op metal osc 4", 100.0f, 4000.0f, 650.0f, 465.0f },
            { "hat_open_pulse_width", "hat op pulse width", 0.5f, 3.0f, linear, 0.8f },
            { "hat_open_pulse_attack", "hat op pulse attack", 0.1f, 1.5f, linear, 0.700001f },
            { "hat_open_res_rfb", "hat op resonator feedback", 10000.0f, 100000.0f, 30000.0f, 75000.0f },
            { "hat_open_res_rmult", "hat op resonator scale", 0.1f, 10.0f, 1.0f, 0.6f },
            { "hat_open_bal_extra_noise", "hat op balance noise", 0.0f, 1.0f, linear, 0.5f },
            { "hat_open_bal_cutoff", "hat op balance cutoff", 4000.0f, 20000.0f, 16000.0f, 12000.0f },
        } };

        // Compared with the closed hat, the ring rate is 25, the delay 0.90001, the tilt 0.25 and
        // the transients 0. The low cut, exciter, tilt tone, saturation, pump and speed values are
        // the same.
        static constexpr EffectDefaults effects {
            25.0f, 0.90001f, 1000.01f,
            5000.0f, 0.5f, 0.2700001f, 0.10001f,
            4000.01f, 0.25f,
            0.0f, 0.5f, 0.0f,
            0.0f, 0.5f, 0.5f,
        };
    };
} // namespace

// attack_range is declared first, so it is built before the parameters: 1 to 100, with 25 as
// centred_range's third argument. Every member reads its row and its defaults through
// HatBVoice<mode>, so the same code yields "hat_b_decay" for one mode and "hat_open_decay" for the
// other.
template <HatMode mode>
HatBParams<mode>::HatBParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      attack_range (effect_params::centred_range (1.0f, 100.0f, 25.0f)),
      brightness (make<vamba::FreqParameter> (HatBVoice<mode>::rows[hat_b_row::Brightness])),
      lo_cut (make<vamba::FreqParameter> (HatBVoice<mode>::rows[hat_b_row::LoCut])),
      attack (make_percent (HatBVoice<mode>::rows[hat_b_row::Attack])),
      fm_depth (make_percent (HatBVoice<mode>::rows[hat_b_row::FmDepth])),
      pitch (make_percent (HatBVoice<mode>::rows[hat_b_row::Pitch])),
      decay (make<vamba::TimeMsParameter> (HatBVoice<mode>::rows[hat_b_row::Decay])),
      metal_osc { {
          make<vamba::TweakFreqParameter> (HatBVoice<mode>::rows[hat_b_row::MetalOsc0]),
          make<vamba::TweakFreqParameter> (HatBVoice<mode>::rows[hat_b_row::MetalOsc1]),
          make<vamba::TweakFreqParameter> (HatBVoice<mode>::rows[hat_b_row::MetalOsc2]),
          make<vamba::TweakFreqParameter> (HatBVoice<mode>::rows[hat_b_row::MetalOsc3]),
      } },
      pulse_width (make<vamba::TweakTimeMsParameter> (HatBVoice<mode>::rows[hat_b_row::PulseWidth])),
      pulse_attack (make<vamba::TweakTimeMsParameter> (HatBVoice<mode>::rows[hat_b_row::PulseAttack])),
      res_rfb (make_base (HatBVoice<mode>::rows[hat_b_row::ResRfb], &resistance_fine_to_99k_to_string, &resistance_from_string)),
      res_rmult (make_base (HatBVoice<mode>::rows[hat_b_row::ResRmult], &chowdsp::ParamUtils::floatValToString, &chowdsp::ParamUtils::stringToFloatVal)),
      bal_extra_noise (make_percent (HatBVoice<mode>::rows[hat_b_row::BalExtraNoise])),
      bal_cutoff (make<vamba::TweakFreqParameter> (HatBVoice<mode>::rows[hat_b_row::BalCutoff])),
      effects {
          RingModParams { HatBVoice<mode>::idPrefix + "ring_mod_",
                          HatBVoice<mode>::namePrefix,
                          HatBVoice<mode>::effects.ringRate,
                          HatBVoice<mode>::effects.ringDelay,
                          HatBVoice<mode>::effects.ringLowCut },
          ExciterParams { HatBVoice<mode>::idPrefix + "exciter_",
                          HatBVoice<mode>::namePrefix,
                          HatBVoice<mode>::effects.exciterTone,
                          HatBVoice<mode>::effects.exciterDrive,
                          HatBVoice<mode>::effects.exciterDepth,
                          HatBVoice<mode>::effects.exciterMix },
          TiltEQParams { HatBVoice<mode>::idPrefix + "tilt_",
                         HatBVoice<mode>::namePrefix,
                         HatBVoice<mode>::effects.tiltTone,
                         HatBVoice<mode>::effects.tilt },
          SaturationParams { HatBVoice<mode>::idPrefix + "sat_",
                             HatBVoice<mode>::namePrefix,
                             HatBVoice<mode>::effects.satBass,
                             HatBVoice<mode>::effects.satBias,
                             HatBVoice<mode>::effects.saturation },
          TransientParams { HatBVoice<mode>::idPrefix + "transients_",
                            HatBVoice<mode>::namePrefix,
                            HatBVoice<mode>::effects.transients,
                            HatBVoice<mode>::effects.pump,
                            HatBVoice<mode>::effects.speed },
          FilterParams { HatBVoice<mode>::idPrefix + "filter_", HatBVoice<mode>::namePrefix, false },
      },
      mixer (this, HatBVoice<mode>::idPrefix + "mixer_", HatBVoice<mode>::namePrefix, versionHint)
{
    // Host order, shared by both hats: decay ahead of pitch, the ring modulator's delay ahead of its
    // low cut, and the mixer strip before the controls that follow it.
    add (brightness, lo_cut, decay, pitch,
         metal_osc,
         pulse_width, pulse_attack,
         res_rfb, res_rmult);
    // Unlike hat a, the ring modulator is registered here ahead of the exciter; the effect sets
    // follow the synthesis controls.
    effect_params::add_sets (*this, effects.ring_mod, effects.exciter, effects.tilt,
                             effects.saturation, effects.transients, effects.filter);
    // The mixer strip goes in before the mode-specific controls below, so those come last in host
    // order.
    add (mixer);

    // Only the open hat has an attack and a noise balance; the closed hat adds just its depth, and
    // its other three members stay owned (and deleted) by their pointers.
    if constexpr (mode == HatMode::Closed)
        add (fm_depth);
    else
        add (attack, fm_depth, bal_extra_noise, bal_cutoff);
}

template <HatMode mode>
HatBParams<mode>::~HatBParams() = default;

// These are the two instantiations the header declares extern; each one selects its own HatBVoice
// specialisation.
template class HatBParams<HatMode::Closed>;
template class HatBParams<HatMode::Open>;
} // namespace vamba::dsp

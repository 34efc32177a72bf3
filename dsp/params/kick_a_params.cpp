#include "dsp/params/kick_a_params.h"

#include "dsp/params/voice_param_rows.h"
#include "framework/param_utils.h"
#include "platform/float_equality.h"

namespace vamba::dsp
{
namespace
{
    using voice_params::linear;

    // Member (and creation) order.
    namespace kick_a_row
    {
        enum Row
        {
            Cutoff,
            Frequency,
            QVal,
            Length,
            Tone,
            Drive0,
            Drive1,
            Drive2,
            Portamento,
            DampRange,
            NumRows
        };
    } // namespace kick_a_row

    constexpr std::array<voice_params::Spec, kick_a_row::NumRows> kickARows { {
        { "kick_a_cutoff", "kick a tame", 50.0f, 10000.0f, 500.0f, 1800.0f },
        { "kick_a_frequency", "kick a frequency", 25.0f, 200.0f, 100.0f, 50.0f },
        { "kick_a_q_val", "kick a shape", 0.1f, 3.0f, 0.70710678f, 0.45f },
        { "kick_a_length", "kick a length", 0.0f, 1.0f, linear, 0.41f },
        { "kick_a_tone", "kick a click", 300.0f, 7000.0f, 800.0f, 3000.0f },
        // The doubled word and the two blanks are the names hosts have always shown.
        { "kick_a_drive0", "kick a resonator drive drive  1", 0.5f, 4.0f, 2.0f, 2.0f },
        { "kick_a_drive1", "kick a resonator drive drive  2", 0.5f, 4.0f, 2.0f, 2.0f },
        { "kick_a_drive2", "kick a resonator drive drive  3", 0.5f, 4.0f, 2.0f, 2.0f },
        { "kick_a_portamento", "kick a resonator portam", 1.0f, 200.0f, 50.0f, 50.1f },
        { "kick_a_damp_range", "kick a resonator damp", 0.1f, 10.0f, 1.0f, 0.5f },
    } };

    constexpr chowdsp::StringLiteral kickAIdPrefix { "kick_a_" };

    chowdsp::OptionalPointer<vamba::FloatParameterBase> kickAMakePlainNumber (const voice_params::Spec& spec)
    {
        return voice_params::make_base (spec, &chowdsp::ParamUtils::floatValToString, &chowdsp::ParamUtils::stringToFloatVal);
    }

    // 1 / 0.65 in single precision: the length scale of states saved before 0.2.23 over that of later ones.
    constexpr float lengthRescale = 1.5384616f;
} // namespace

KickAParams::KickAParams (chowdsp::ParamHolder* parent)
    : chowdsp::ParamHolder (parent, {}, true),
      cutoff (voice_params::make<vamba::FreqParameter> (kickARows[kick_a_row::Cutoff])),
      frequency (voice_params::make<vamba::FreqParameter> (kickARows[kick_a_row::Frequency])),
      q_val (kickAMakePlainNumber (kickARows[kick_a_row::QVal])),
      length (voice_params::make_percent (kickARows[kick_a_row::Length])),
      tone (voice_params::make<vamba::FreqParameter> (kickARows[kick_a_row::Tone])),
      drive { kickAMakePlainNumber (kickARows[kick_a_row::Drive0]), kickAMakePlainNumber (kickARows[kick_a_row::Drive1]), kickAMakePlainNumber (kickARows[kick_a_row::Drive2]) },
      portamento (voice_params::make<vamba::TweakTimeMsParameter> (kickARows[kick_a_row::Portamento])),
      damp_range (kickAMakePlainNumber (kickARows[kick_a_row::DampRange])),
      effects {
          // depth, amount, in high-pass, in low-pass, out low-pass, attack, release
          SubharmonicsParams { kickAIdPrefix + "sub_", name, 0.7f, 0.45f, 5.0f, 250.01f, 110.01f, 0.1000001f, 10.0f },
          // tone, drive, depth, mix
          ExciterParams { kickAIdPrefix + "exciter_", name, 550.01f, 0.5f, 0.33f, 0.4f },
          // tone, tilt
          TiltEQParams { kickAIdPrefix + "tilt_", name, 500.01f, 0.0f },
          // bass, bias, saturation
          SaturationParams { kickAIdPrefix + "sat_", name, 6.0f, 0.01f, 0.2f },
          // transients, pump, speed
          TransientParams { kickAIdPrefix + "transients_", name, 0.5f, 0.5f, 0.25f },
          FilterParams { kickAIdPrefix + "filter_", name, false },
      },
      mixer (this, kickAIdPrefix + "mixer_", name, voice_params::versionHint)
{
    // Host order: the frequency leads and the tame (cutoff) comes fifth; the voice takes its
    // main controls from the front of this list.
    add (frequency, length, q_val, tone, cutoff,
         drive, portamento, damp_range);
    effect_params::add_sets (*this, effects.subharmonics, effects.exciter, effects.tilt,
                             effects.saturation, effects.transients, effects.filter);
    add (mixer);

    versionStreamingCallback = [this] (const chowdsp::Version& loadedVersion) { upgrade_length (loadedVersion); };
}

KickAParams::~KickAParams() = default;

void KickAParams::upgrade_length (const chowdsp::Version& loadedVersion)
{
    static constexpr chowdsp::Version lengthScaleChanged { 0, 2, 23 };
    if (! (loadedVersion < lengthScaleChanged))
        return;

    // The stored value, not the modulated one: a host modulation or humaniser offset active at load
    // time must not be baked into the saved length.
    const float stored = length->get();
    const float rescaled = stored * lengthRescale;
    if (vamba::floats_equal (rescaled, stored))
        return;

    // Normalising limits the result to the range: lengths of 0.65 and more end at 1.
    length->setValueNotifyingHost (length->convertTo0to1 (rescaled));
}
} // namespace vamba::dsp

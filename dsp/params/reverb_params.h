#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "framework/bool_parameter.h"
#include "framework/optional_pointer.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::dsp
{
/** One note length the reverb's pre-delay can lock to. */
struct PreDelayRhythm
{
    std::string_view name;
    std::string_view label; // what the parameter shows
    double beats;           // one beat is a quarter note at the host tempo
};

/** The send reverb's ten controls. Group "Reverb", inside "Send Effects". */
class ReverbParams : public chowdsp::ParamHolder
{
public:
    explicit ReverbParams (chowdsp::ParamHolder* parent);
    ~ReverbParams();

    /** Indexed by trunc (value + 1) of "reverb_send_predelay_rhythm". The order is the saved
        meaning of the value, so the triplet eighth stays after the dotted sixteenth. */
    static constexpr std::array<PreDelayRhythm, 7> predelay_rhythms { {
        { "Thirty-Second", "1/32", 0.125 },
        { "Sixteenth Triplet", "1/16 T", 1.0 / 6.0 },
        { "Sixteenth", "1/16", 0.25 },
        { "Sixteenth Dot", "1/16 D", 0.375 },
        { "Eighth Triplet", "1/8 T", 1.0 / 3.0 },
        { "Eighth", "1/8", 0.5 },
        { "Eighth Dot", "1/8 D", 0.75 },
    } };

    /** Entry of `predelay_rhythms` that a rhythm value selects: trunc (value + 1), at least 0.
        A value above the range gives `predelay_rhythms.size()`, one past the table; callers check. */
    static size_t predelay_rhythm_index (float value) noexcept;

    /** The rhythm parameter's text pair: the label of the selected entry, and back. */
    struct PreDelayRhythmText
    {
        juce::String (*value_to_text) (float);
        float (*text_to_value) (const juce::String&);
    };
    static const PreDelayRhythmText preDelayRhythm;

    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> decay;
    chowdsp::OptionalPointer<vamba::PercentParameter> size;
    chowdsp::OptionalPointer<vamba::PercentParameter> mod_amount;
    chowdsp::OptionalPointer<vamba::PercentParameter> damp_amount;
    chowdsp::OptionalPointer<vamba::TweakFreqParameter> trans_freq;
    /** Free pre-delay in milliseconds, used while sync is off. */
    chowdsp::OptionalPointer<vamba::TweakTimeMsParameter> predelay;
    /** -1 to 5, selecting an entry of `predelay_rhythms`; used while sync is on. */
    chowdsp::OptionalPointer<vamba::FloatParameterBase> predelay_rhythm;
    chowdsp::OptionalPointer<chowdsp::BoolParameter> predelay_sync;
    chowdsp::OptionalPointer<vamba::PercentParameter> damp_width;
    /** Reverb return level; silent at or below its -60 dB floor. */
    chowdsp::OptionalPointer<vamba::MixerGainParameter> level;

    JUCE_DECLARE_NON_COPYABLE (ReverbParams)
};
} // namespace vamba::dsp

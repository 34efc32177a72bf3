#pragma once

// Shared checks of the voice parameter set tests: a set is built under a parent group, walked
// depth-first like the host walks it, and compared with rows written from the parameter tables.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/bool_parameter.h"
#include "framework/choice_parameter.h"
#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

namespace vamba::test
{
/** The class a parameter must be exactly. */
enum class Cls
{
    Base, // plain vamba::FloatParameterBase
    Percent,
    Freq,
    TweakFreq,
    TimeMs,
    TweakTimeMs,
    TweakGain,
    TweakRatio,
    Gain,
    MixerGain,
    Choice,
    Bool,
};

inline constexpr float linear = std::numeric_limits<float>::quiet_NaN();

/** One parameter at its place in the set's walk. `centre` is NaN for a linear range; `stated_skew`
    is the rounded skew printed beside the centre; the default text is the text of the default. For
    a choice, `end` is the last index and the default an index; bool rows only check identity,
    place and class. */
struct Row
{
    size_t index;
    const char* id;
    const char* name;
    Cls cls;
    float start;
    float end;
    float centre;
    float stated_skew;
    float default_value;
    const char* default_text;
};

/** The skew that puts `centre` at the middle of the control, in single precision. */
inline float skew_for_centre (float start, float end, float centre)
{
    return std::log (0.5f) / std::log ((centre - start) / (end - start));
}

/** Every parameter of a group's tree, in walk (host) order. */
inline std::vector<juce::RangedAudioParameter*> walk (chowdsp::ParamHolder& group)
{
    std::vector<juce::RangedAudioParameter*> params;
    group.doForAllParameters ([&] (auto& param, size_t) { params.push_back (&param); });
    return params;
}

inline std::string id_of (const juce::RangedAudioParameter& param) { return param.getParameterID().toStdString(); }

inline bool is_exactly (Cls cls, const juce::RangedAudioParameter& param)
{
    const auto& type = typeid (param);
    switch (cls)
    {
        case Cls::Base: return type == typeid (vamba::FloatParameterBase);
        case Cls::Percent: return type == typeid (vamba::PercentParameter);
        case Cls::Freq: return type == typeid (vamba::FreqParameter);
        case Cls::TweakFreq: return type == typeid (vamba::TweakFreqParameter);
        case Cls::TimeMs: return type == typeid (vamba::TimeMsParameter);
        case Cls::TweakTimeMs: return type == typeid (vamba::TweakTimeMsParameter);
        case Cls::TweakGain: return type == typeid (vamba::TweakGainParameter);
        case Cls::TweakRatio: return type == typeid (vamba::TweakRatioParameter);
        case Cls::Gain: return type == typeid (vamba::GainParameter);
        case Cls::MixerGain: return type == typeid (vamba::MixerGainParameter);
        case Cls::Choice: return dynamic_cast<const chowdsp::ChoiceParameter*> (&param) != nullptr;
        case Cls::Bool: return dynamic_cast<const chowdsp::BoolParameter*> (&param) != nullptr;
    }
    return false;
}

/** Identifiers are unique within the set and every one carries the version hint 10000. */
inline void expect_unique_identifiers (std::span<juce::RangedAudioParameter* const> params)
{
    std::set<std::string> ids;
    for (auto* param : params)
    {
        EXPECT_TRUE (ids.insert (id_of (*param)).second) << id_of (*param);
        EXPECT_EQ (param->getVersionHint(), 10000) << id_of (*param);
    }
}

inline void expect_rows (std::span<juce::RangedAudioParameter* const> params, std::span<const Row> rows)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        ASSERT_LT (row.index, params.size());
        auto& param = *params[row.index];
        EXPECT_EQ (id_of (param), row.id);
        EXPECT_EQ (param.getName (1024), juce::String::fromUTF8 (row.name));
        EXPECT_TRUE (is_exactly (row.cls, param)) << typeid (param).name();

        if (row.cls == Cls::Bool)
        {
            EXPECT_FALSE (dynamic_cast<juce::AudioParameterBool&> (param).get());
            continue;
        }

        if (row.cls == Cls::Choice)
        {
            auto& choice = dynamic_cast<juce::AudioParameterChoice&> (param);
            EXPECT_EQ (choice.choices.size() - 1, (int) row.end);
            EXPECT_EQ (choice.getIndex(), (int) row.default_value);
            EXPECT_EQ (param.getCurrentValueAsText(), juce::String::fromUTF8 (row.default_text));
            continue;
        }

        auto& floatParam = dynamic_cast<juce::AudioParameterFloat&> (param);
        const auto& range = floatParam.getNormalisableRange();
        EXPECT_EQ (range.start, row.start);
        EXPECT_EQ (range.end, row.end);
        EXPECT_EQ (range.interval, 0.0f);
        EXPECT_FALSE (range.symmetricSkew);
        if (std::isnan (row.centre))
        {
            EXPECT_EQ (range.skew, 1.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ (range.skew, skew_for_centre (row.start, row.end, row.centre));
            EXPECT_NEAR (range.skew, row.stated_skew, 5.0e-6f * row.stated_skew);
            EXPECT_NEAR (range.convertFrom0to1 (0.5f), row.centre, 1.0e-5f * (row.end - row.start));
        }

        // Exact: a nudged default (250.01, 0.10001) must not come out as the round value.
        EXPECT_EQ (floatParam.get(), row.default_value);

        // The host's text goes through the normalised value and back: a default that comes back a
        // hair below a whole number (25 Hz as 24.999998) still reads that number.
        EXPECT_EQ (param.getCurrentValueAsText(), juce::String::fromUTF8 (row.default_text));
    }
}

struct TextCase
{
    float value;
    const char* text;
};

/** What the host shows for each value. */
inline void expect_texts (juce::RangedAudioParameter& param, std::span<const TextCase> cases)
{
    juce::AudioProcessorParameter& hosted = param;
    for (auto [value, text] : cases)
        EXPECT_EQ (hosted.getText (param.convertTo0to1 (value), 1024), juce::String::fromUTF8 (text)) << value;
}

/** The plain value a typed text sets. */
inline float value_for_text (juce::RangedAudioParameter& param, const char* text)
{
    juce::AudioProcessorParameter& hosted = param;
    return param.convertFrom0to1 (hosted.getValueForText (juce::String::fromUTF8 (text)));
}

/** The group's own entries: parameters and sub-groups, without descending. */
struct Entries
{
    std::vector<std::string> parameter_ids;
    std::vector<const chowdsp::ParamHolder*> groups;
    std::vector<size_t> group_positions;
};

inline Entries own_entries (chowdsp::ParamHolder& group)
{
    Entries entries;
    size_t position = 0;
    group.doForAllParametersOrContainers (
        [&] (auto& param) {
            entries.parameter_ids.push_back (id_of (param));
            ++position;
        },
        [&] (chowdsp::ParamHolder& sub) {
            entries.groups.push_back (&sub);
            entries.group_positions.push_back (position++);
        });
    return entries;
}
} // namespace vamba::test

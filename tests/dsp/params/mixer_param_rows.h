#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/param_holder.h"
#include "framework/unit_parameters.h"

/** Table checks shared by the mixer, strip, humaniser and swing parameter tests. */
namespace mixer_param_rows
{
/** One parameter as its table gives it. `start`, `end` and `interval` are the range; `value` the
    plain default; `text` the default's text. Bool and choice rows use their 0..1 / 0..n-1 steps. */
struct Row
{
    const std::type_info* type;
    std::string id;
    std::string name;
    float start;
    float end;
    float interval;
    float skew;
    float value;
    std::string text;
};

/** The group's parameters in walk order (the host's order). */
inline std::vector<juce::RangedAudioParameter*> walk (chowdsp::ParamHolder& group)
{
    std::vector<juce::RangedAudioParameter*> params;
    group.doForAllParameters ([&params] (auto& param, size_t) { params.push_back (&param); });
    return params;
}

inline std::vector<std::string> ids (chowdsp::ParamHolder& group)
{
    std::vector<std::string> result;
    for (auto* param : walk (group))
        result.push_back (param->getParameterID().toStdString());
    return result;
}

inline juce::RangedAudioParameter* find (chowdsp::ParamHolder& group, const std::string& id)
{
    for (auto* param : walk (group))
        if (param->getParameterID().toStdString() == id)
            return param;
    return nullptr;
}

/** Checks one parameter of a fresh group against its row. */
inline void expect_row (const juce::RangedAudioParameter* param, const Row& row)
{
    ASSERT_NE (param, nullptr) << row.id;
    SCOPED_TRACE (row.id);
    EXPECT_EQ (typeid (*param), *row.type);
    EXPECT_EQ (param->getParameterID().toStdString(), row.id);
    EXPECT_EQ (param->getVersionHint(), 10000);
    EXPECT_EQ (param->getName (1024).toStdString(), row.name);

    const auto& range = param->getNormalisableRange();
    EXPECT_FLOAT_EQ (range.start, row.start);
    EXPECT_FLOAT_EQ (range.end, row.end);
    EXPECT_FLOAT_EQ (range.interval, row.interval);
    EXPECT_FLOAT_EQ (range.skew, row.skew);
    EXPECT_FALSE (range.symmetricSkew);

    if (auto* floatParam = dynamic_cast<const chowdsp::FloatParameter*> (param))
        EXPECT_FLOAT_EQ (floatParam->get(), row.value); // the unsnapped default, as stored
    else
        EXPECT_FLOAT_EQ (param->convertFrom0to1 (param->getDefaultValue()), row.value);
    EXPECT_EQ (param->getCurrentValueAsText().toStdString(), row.text);
}

/** Every row, in table order, against the group's walk. */
inline void expect_rows (chowdsp::ParamHolder& group, const std::vector<Row>& rows)
{
    const auto params = walk (group);
    ASSERT_EQ (params.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        expect_row (params[i], rows[i]);
}

/** What a typed text sets the parameter to, in plain units (through the host-facing call). */
inline float value_for_text (const juce::RangedAudioParameter& param, const juce::String& text)
{
    const juce::AudioProcessorParameter& hostFacing = param;
    return param.convertFrom0to1 (hostFacing.getValueForText (text));
}

/** The text a parameter shows for a plain value. Hosts ask with a normalised value, so this
    looks for the normalised value nearest the plain one that the range maps back to it exactly
    (a skewed range may be a few steps of float off in either direction). */
inline std::string text_at (const juce::RangedAudioParameter& param, float value)
{
    const auto& range = param.getNormalisableRange();
    const auto nearest = range.convertTo0to1 (value);
    auto normalised = nearest;
    auto up = nearest, down = nearest;
    for (int step = 0; step < 256 && range.convertFrom0to1 (normalised) != value; ++step)
    {
        up = std::nextafter (up, 2.0f);
        down = std::nextafter (down, -1.0f);
        if (range.convertFrom0to1 (up) == value)
            normalised = up;
        else if (range.convertFrom0to1 (down) == value)
            normalised = down;
    }
    return param.getText (normalised, 1024).toStdString();
}
} // namespace mixer_param_rows

#include "core/param_values_json.h"

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "platform/float_equality.h"

namespace chowdsp
{
namespace
{
    /** Host-notifying set without a gesture. */
    void setNormalised (juce::AudioProcessorParameter& param, float normalised)
    {
        param.setValue (normalised);
        param.sendValueChangedMessageToListeners (normalised);
    }

    float defaultOf (const juce::AudioProcessorParameter& param) { return param.getDefaultValue(); }

    void setDefault (juce::AudioProcessorParameter& param)
    {
        setNormalised (param, param.getDefaultValue());
    }

    /** A JSON number as float, kept finite (a huge number becomes the largest float, and the
        parameter's range clamps it further). */
    float toFloat (double d)
    {
        if (std::isnan (d))
            return 0.0f;
        return static_cast<float> (juce::jlimit (-(double) FLT_MAX, (double) FLT_MAX, d));
    }

    /** A JSON number as a choice index, cut toward zero. */
    int toIndex (double d)
    {
        if (std::isnan (d))
            return 0;
        return static_cast<int> (juce::jlimit (-1.0e9, 1.0e9, d));
    }

    double numberOrBool (const nlohmann::json& j)
    {
        if (j.is_boolean())
            return j.get<bool>() ? 1.0 : 0.0;
        return j.get<double>(); // the type error for anything but a number
    }

    void setFloat (FloatParameter& param, float value)
    {
        if (! vamba::floats_equal (value, param.get()))
            setNormalised (param, param.convertTo0to1 (value));
    }

    void setChoice (ChoiceParameter& param, int index)
    {
        if (index != param.getIndex())
            setNormalised (param, param.convertTo0to1 ((float) index));
    }

    void setBool (BoolParameter& param, bool state)
    {
        if (state != param.get())
            setNormalised (param, state ? 1.0f : 0.0f);
    }
} // namespace

nlohmann::json ParamHolderJson::serialize_json (const ParamHolder& params)
{
    auto values = json::object();
    params.doForAllParameters (
        [&values] (const auto& param, size_t)
        {
            using Param = std::remove_cvref_t<decltype (param)>;
            auto& member = values[param.paramID.toStdString()];
            if constexpr (std::is_same_v<Param, FloatParameter>)
                member = static_cast<double> (param.get());
            else if constexpr (std::is_same_v<Param, ChoiceParameter>)
                member = param.getIndex();
            else
                member = param.get();
        });
    return values;
}

void ParamHolderJson::deserialize_json (const json& values, ParamHolder& params)
{
    params.doForAllParameters (
        [&values] (auto& param, size_t)
        {
            using Param = std::remove_cvref_t<decltype (param)>;
            const auto id = param.paramID.toStdString();
            if (! values.is_object())
                (void) values.at (id); // the JSON library's type error, as for any non-object

            const auto member = values.find (id);
            if (member == values.end())
            {
                // Only a parameter away from its default moves (and notifies).
                if constexpr (std::is_same_v<Param, FloatParameter>)
                    setFloat (param, param.convertFrom0to1 (defaultOf (param)));
                else if constexpr (std::is_same_v<Param, ChoiceParameter>)
                    setChoice (param, juce::roundToInt (param.convertFrom0to1 (defaultOf (param))));
                else
                    setBool (param, defaultOf (param) >= 0.5f);
                return;
            }

            if constexpr (std::is_same_v<Param, FloatParameter>)
                setFloat (param, toFloat (numberOrBool (*member)));
            else if constexpr (std::is_same_v<Param, ChoiceParameter>)
                setChoice (param, toIndex (numberOrBool (*member)));
            else
                setBool (param, member->template get<bool>());
        });
}

void ParamHolderJson::legacy_deserialize (const json& values, ParamHolder& params)
{
    if (! values.is_array() || values.empty() || values.size() % 2 != 0)
        return;

    struct Entry
    {
        std::string id;
        juce::RangedAudioParameter* param;
        bool noted = false;
    };
    std::vector<Entry> entries;
    params.doForAllParameters ([&entries] (auto& param, size_t) { entries.push_back ({ param.paramID.toStdString(), &param }); });

    auto anyNoted = false;
    for (size_t i = 0; i < values.size(); i += 2)
    {
        const auto id = values[i].get<std::string>();
        const auto& value = values[i + 1];
        for (auto& entry : entries)
        {
            if (entry.id != id)
                continue;

            entry.noted = anyNoted = true;
            if (auto* floatParam = dynamic_cast<FloatParameter*> (entry.param))
                setFloat (*floatParam, value.is_number() ? toFloat (value.get<double>()) : 0.0f);
            else if (auto* choiceParam = dynamic_cast<ChoiceParameter*> (entry.param))
                setChoice (*choiceParam, value.is_number() ? toIndex (value.get<double>()) : 0);
            else if (auto* boolParam = dynamic_cast<BoolParameter*> (entry.param))
                setBool (*boolParam, value.is_boolean() && value.get<bool>());
        }
    }

    if (! anyNoted)
        return;

    for (auto& entry : entries)
        if (! entry.noted)
            setDefault (*entry.param);
}
} // namespace chowdsp

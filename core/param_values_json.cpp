/*
 * Converts a parameter tree to and from a flat JSON object keyed by parameter identifier, and
 * reads the older flat array of identifier and value pairs. Every write goes through
 * set_if_different, so only values that change move a parameter, and JSON numbers are clamped
 * before conversion so any input reaches the parameters as finite values.
 */
#include "core/param_values_json.h"

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "framework/param_access.h"

namespace chowdsp
{
namespace
{
    float defaultOf (const juce::AudioProcessorParameter& param) { return param.getDefaultValue(); }

    /** A JSON number as float, kept finite (a huge number becomes the largest float, and the
        parameter's range clamps it further). */
    float toFloat (double d)
    {
        if (std::isnan (d))
            return 0.0f;
        // NaN reads as 0; a value such as 1e300 becomes the largest float first, since casting an
        // out-of-range double to float is undefined.
        return static_cast<float> (juce::jlimit (-(double) FLT_MAX, (double) FLT_MAX, d));
    }

    /** A JSON number as a choice index, cut toward zero. */
    int toIndex (double d)
    {
        if (std::isnan (d))
            return 0;
        // Clamping to plus or minus 1e9 keeps the cast to int defined; 2.7 gives 2 and -2.7 gives
        // -2.
        return static_cast<int> (juce::jlimit (-1.0e9, 1.0e9, d));
    }

    double numberOrBool (const nlohmann::json& j)
    {
        // Lets a float or choice member written as true or false read as 1 or 0.
        if (j.is_boolean())
            return j.get<bool>() ? 1.0 : 0.0;
        return j.get<double>(); // the type error for anything but a number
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
            // A non-object has to fail here, because find on it yields end and every parameter
            // would silently go to its default.
            if (! values.is_object())
                (void) values.at (id); // the JSON library's type error, as for any non-object

            const auto member = values.find (id);
            if (member == values.end())
            {
                // Only a parameter away from its default moves (and notifies).
                if constexpr (std::is_same_v<Param, FloatParameter>)
                    set_if_different (param, param.convertFrom0to1 (defaultOf (param)));
                else if constexpr (std::is_same_v<Param, ChoiceParameter>)
                    set_if_different (param, juce::roundToInt (param.convertFrom0to1 (defaultOf (param))));
                else
                    set_if_different (param, defaultOf (param) >= 0.5f);
                return;
            }

            if constexpr (std::is_same_v<Param, FloatParameter>)
                set_if_different (param, toFloat (numberOrBool (*member)));
            else if constexpr (std::is_same_v<Param, ChoiceParameter>)
                set_if_different (param, toIndex (numberOrBool (*member)));
            else
                set_if_different (param, member->template get<bool>());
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
    // Pairs are read in order, so an identifier given twice ends at its last value, and one naming
    // no parameter is skipped.
    for (size_t i = 0; i < values.size(); i += 2)
    {
        const auto id = values[i].get<std::string>();
        const auto& value = values[i + 1];
        for (auto& entry : entries)
        {
            if (entry.id != id)
                continue;

            // A parameter of any other type is still marked as named, so it keeps its value in the
            // reset below.
            entry.noted = anyNoted = true;
            if (auto* floatParam = dynamic_cast<FloatParameter*> (entry.param))
                set_if_different (*floatParam, value.is_number() ? toFloat (value.get<double>()) : 0.0f);
            else if (auto* choiceParam = dynamic_cast<ChoiceParameter*> (entry.param))
                set_if_different (*choiceParam, value.is_number() ? toIndex (value.get<double>()) : 0);
            else if (auto* boolParam = dynamic_cast<BoolParameter*> (entry.param))
                set_if_different (*boolParam, value.is_boolean() && value.get<bool>());
        }
    }

    // An array naming no known parameter leaves the whole tree as it was.
    if (! anyNoted)
        return;

    // Unlike the object path, this sets the normalised default with host notification even when
    // the parameter already holds it.
    for (auto& entry : entries)
        if (! entry.noted)
            entry.param->setValueNotifyingHost (entry.param->getDefaultValue());
}
} // namespace chowdsp

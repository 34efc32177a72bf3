/*
 * Reads unsigned numbers from JSON, and moves a NonParamState's registered values to and from
 * JSON, either as one object keyed by name or as the older flat name/value list.
 */
#include "framework/state_value.h"

#include <cmath>

namespace chowdsp
{
namespace state_value_detail
{
    void throwTypeError (const nlohmann::json& j, const char* expected)
    {
        // Raises the JSON library's own type_error, so it is caught with the library's other type
        // errors.
        throw nlohmann::json::type_error::create (302,
                                                  std::string ("type must be ") + expected + ", but is " + j.type_name(),
                                                  &j);
    }

    uint32_t Json<uint32_t>::from_json (const nlohmann::json& j)
    {
        if (j.is_boolean())
            return j.get<bool>() ? 1u : 0u;
        if (j.is_number_integer())
            return static_cast<uint32_t> (j.get<int64_t>());
        if (j.is_number_float())
        {
            const auto d = j.get<double>();
            // Out-of-range numbers have no unsigned value; wrap through 64 bits where that is defined.
            if (! std::isfinite (d) || std::abs (d) >= 9.2e18)
                return 0u;
            // Cut toward zero first: 3.9 gives 3, and -1.5 gives -1 and so 4294967295.
            return static_cast<uint32_t> (static_cast<int64_t> (d));
        }
        throwTypeError (j, "number");
    }
} // namespace state_value_detail

void NonParamState::addStateValues (std::initializer_list<StateValueBase*> newValues)
{
    values.insert (values.end(), newValues.begin(), newValues.end());
}

nlohmann::json NonParamState::serialize_json (const NonParamState& state)
{
    auto result = nlohmann::json::object();
    for (const auto* value : state.values)
        result[std::string (value->name)] = value->serialize_json();
    return result;
}

void NonParamState::deserialize_json (const nlohmann::json& j, NonParamState& state)
{
    for (auto* value : state.values)
    {
        if (j.is_object())
        {
            if (const auto member = j.find (value->name); member != j.end())
            {
                value->deserialize_json (*member);
                continue;
            }
        }
        // Reached for a missing member or a non-object.
        value->reset();
    }
}

void NonParamState::legacy_deserialize (const nlohmann::json& pairs, NonParamState& state)
{
    if (! pairs.is_array() || pairs.size() % 2 != 0)
        return;

    std::vector<bool> noted (state.values.size(), false);
    auto anyNoted = false;
    for (size_t i = 0; i < pairs.size(); i += 2)
    {
        const auto name = pairs[i].get<std::string>();
        for (size_t v = 0; v < state.values.size(); ++v)
        {
            // A name that matches several values feeds each of them; a name repeated in the list
            // is read again, so its later pair wins.
            if (state.values[v]->name != name)
                continue;
            state.values[v]->deserialize_json (pairs[i + 1]);
            noted[v] = anyNoted = true;
        }
    }

    // No name matched, so every value keeps its current value.
    if (! anyNoted)
        return;

    for (size_t v = 0; v < state.values.size(); ++v)
        if (! noted[v])
            state.values[v]->reset();
}
} // namespace chowdsp

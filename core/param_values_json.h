#pragma once

#include <nlohmann/json.hpp>

#include "framework/param_holder.h"

namespace chowdsp
{
/** The parameter-values object: one flat JSON object from parameter identifier to value, whatever
    the grouping (a float as its plain value, a choice as its index, a bool as true or false). It is
    the "params" of the state block, the "state" of a preset and the body of a voice preset. */
struct ParamHolderJson
{
    using json = nlohmann::json;

    /** One member per parameter of the tree, each value read atomically. */
    static json serialize_json (const ParamHolder& params);

    /** For every parameter in walk order: the member named by its identifier, or its default when
        absent; set (with host notification, no gesture) only when it differs from the current value.
        Throws the JSON library's type error on a non-object or a member of the wrong type. */
    static void deserialize_json (const json& values, ParamHolder& params);

    /** The older flat form: identifier, value, identifier, value, ... Values of the wrong type count
        as 0 or false. When at least one identifier names a parameter, every parameter not named goes
        to its default. An odd-sized, empty or non-array input reads nothing. Throws the JSON
        library's type error when an identifier is not a string. */
    static void legacy_deserialize (const json& values, ParamHolder& params);
};
} // namespace chowdsp

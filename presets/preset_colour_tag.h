#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace vamba::presets
{
/** The colour a user gives a preset in the browser. The numbers are what the browser's colour
    chooser and filter use, and the texts are what the metadata file stores, so neither may change. */
enum class PresetColourTag : int32_t
{
    grey = 0,
    yellow = 1,
    orange = 2,
    red = 3,
};

/** The tag's text; a number outside the four gives "grey". */
void to_json (nlohmann::json& j, PresetColourTag tag);

/** One of the four texts exactly (case matters); anything else, a number or null included, is grey. */
void from_json (const nlohmann::json& j, PresetColourTag& tag);
} // namespace vamba::presets

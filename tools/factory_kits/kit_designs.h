#pragma once

#include <string>
#include <vector>

/** The "Factory" pack's kits as designed: each a name and the parameters it moves away from their
    defaults, in plain values (hertz, milliseconds, decibels, 0..1 for percents, the index of a
    choice, 0 or 1 for a switch). Every other parameter keeps its default. */
namespace vamba::factory
{
struct Setting
{
    std::string id;
    float value;
};

struct KitDesign
{
    const char* name;
    std::vector<Setting> settings;
};

/** In the pack's order: the first is the kit a fresh start plays. */
const std::vector<KitDesign>& kit_designs();
} // namespace vamba::factory

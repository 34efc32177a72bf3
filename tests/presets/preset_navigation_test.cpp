#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "presets/preset_navigation.h"

namespace preset_navigation_test
{
using vamba::presets::neighbour_preset;
using vamba::presets::PresetDatabase;
/** Four packs in order: "A" with a1 and a2, "Empty" with none, "B" with b1, "C" with c1 and c2. */
struct Catalogue
{
    std::array<PresetDatabase::PresetInfo, 5> presets { {
        { .name = "a1" },
        { .name = "a2" },
        { .name = "b1" },
        { .name = "c1" },
        { .name = "c2" },
    } };
    std::array<PresetDatabase::PackInfo, 4> packs { {
        { .name = "A" },
        { .name = "Empty" },
        { .name = "B" },
        { .name = "C" },
    } };

    Catalogue()
    {
        packs[0].presets = { presets.data(), 2 };
        packs[2].presets = { presets.data() + 2, 1 };
        packs[3].presets = { presets.data() + 3, 2 };
        for (size_t i = 0; i < packs.size(); ++i)
        {
            packs[i].previous = i > 0 ? &packs[i - 1] : nullptr;
            packs[i].next = i + 1 < packs.size() ? &packs[i + 1] : nullptr;
            for (size_t j = 0; j < packs[i].presets.size(); ++j)
            {
                auto& preset = packs[i].presets[j];
                preset.pack = &packs[i];
                preset.previous = j > 0 ? &packs[i].presets[j - 1] : nullptr;
                preset.next = j + 1 < packs[i].presets.size() ? &packs[i].presets[j + 1] : nullptr;
            }
        }
    }

    const PresetDatabase::PresetInfo& named (std::string_view name) const
    {
        for (const auto& preset : presets)
            if (preset.name == name)
                return preset;
        throw std::invalid_argument ("no such preset");
    }
};

struct StepCase
{
    std::string_view from;
    bool forwards;
    std::string_view to; // empty: nothing is loaded
};

constexpr StepCase steps[] {
    { "a1", true, "a2" },  // within the pack
    { "a2", false, "a1" },
    { "a2", true, "b1" },  // on to the first of the next pack, over the empty one
    { "b1", false, "a2" }, // back to the last of the nearest earlier pack that has presets
    { "b1", true, "c1" },
    { "c1", false, "b1" },
    { "a1", false, "" },   // the first of the first pack: no wrap-around
    { "c2", true, "" },    // the last of the last pack: no wrap-around
};

TEST (PresetNavigation, StepsThroughPacksWithoutWrapping)
{
    const Catalogue catalogue;
    for (const auto& step : steps)
    {
        const auto* found = neighbour_preset (catalogue.named (step.from), step.forwards);
        EXPECT_EQ (found != nullptr ? found->name : std::string_view {}, step.to) << step.from << (step.forwards ? " next" : " previous");
    }
}

TEST (PresetNavigation, PresetWithoutPackHasOnlyItsNeighbours)
{
    PresetDatabase::PresetInfo alone { .name = "alone" };
    EXPECT_EQ (neighbour_preset (alone, true), nullptr);
    EXPECT_EQ (neighbour_preset (alone, false), nullptr);
}
} // namespace preset_navigation_test

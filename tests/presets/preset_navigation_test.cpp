#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

/** The walk and the random draw over catalogues laid out as a scan lays them out. */
namespace scanned
{
using vamba::presets::PresetDatabase;
using vamba::presets::neighbour_preset;
using vamba::presets::random_preset;
using vamba::presets::thread_random;

/** A catalogue laid out as a scan lays it out: packs in order, each pack's presets consecutive and
    linked within the pack, packs linked without wrap-around. Preset names are "<pack>/<index>". */
struct Catalogue
{
    explicit Catalogue (std::vector<int> presetCounts)
    {
        packs.resize (presetCounts.size());
        size_t total = 0;
        for (auto count : presetCounts)
            total += static_cast<size_t> (count);
        presets.resize (total);
        names.reserve (total);

        size_t first = 0;
        for (size_t p = 0; p < packs.size(); ++p)
        {
            auto& pack = packs[p];
            pack.presets = std::span<PresetDatabase::PresetInfo> (presets.data() + first, static_cast<size_t> (presetCounts[p]));
            pack.previous = p > 0 ? &packs[p - 1] : nullptr;
            pack.next = p + 1 < packs.size() ? &packs[p + 1] : nullptr;
            for (size_t i = 0; i < pack.presets.size(); ++i)
            {
                auto& preset = pack.presets[i];
                names.push_back (std::to_string (p) + "/" + std::to_string (i));
                preset.name = names.back();
                preset.pack = &pack;
                preset.previous = i > 0 ? &pack.presets[i - 1] : nullptr;
                preset.next = i + 1 < pack.presets.size() ? &pack.presets[i + 1] : nullptr;
            }
            first += pack.presets.size();
        }
    }

    const PresetDatabase::PresetInfo& at (size_t pack, size_t index) const { return packs[pack].presets[index]; }

    std::vector<PresetDatabase::PackInfo> packs;
    std::vector<PresetDatabase::PresetInfo> presets;
    std::vector<std::string> names;
};

std::string nameOf (const PresetDatabase::PresetInfo* preset)
{
    return preset == nullptr ? std::string ("none") : std::string (preset->name);
}

struct StepCase
{
    size_t pack, index;
    const char* previous;
    const char* next;
    const char* what;
};

// Pack 0 holds the INIT preset alone; packs 2 and 4 are empty.
const std::vector<int> layout { 1, 3, 0, 2, 0 };
constexpr StepCase steps[] = {
    { 0, 0, "none", "1/0", "the INIT preset, first of all: no wrap to the end" },
    { 1, 0, "0/0", "1/1", "the first of a pack goes back to the last of the pack before" },
    { 1, 1, "1/0", "1/2", "inside a pack" },
    { 1, 2, "1/1", "3/0", "the last of a pack skips the empty pack after it" },
    { 3, 0, "1/2", "3/1", "the first after an empty pack goes back past it" },
    { 3, 1, "3/0", "none", "the very last preset, with only an empty pack after it: no wrap to the start" },
};

TEST (PresetNavigation, StepsThroughTheWholeCatalogueWithoutWrappingAround)
{
    const Catalogue catalogue { layout };
    for (auto [pack, index, previous, next, what] : steps)
    {
        const auto& current = catalogue.at (pack, index);
        EXPECT_EQ (nameOf (neighbour_preset (current, false)), previous) << what;
        EXPECT_EQ (nameOf (neighbour_preset (current, true)), next) << what;
    }
}

TEST (PresetNavigation, RandomWithoutPacksOrWithEveryPackEmptyPicksNothing)
{
    juce::Random random { 7 };
    EXPECT_EQ (random_preset ({}, random), nullptr);

    const Catalogue empty { { 0, 0, 0 } };
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (random_preset (empty.packs, random), nullptr);
}

TEST (PresetNavigation, RandomWeighsEveryPackTheSame)
{
    // A pack of one preset beside a pack of nine: each pack is drawn half the time.
    const Catalogue catalogue { { 1, 9 } };
    juce::Random random { 1234 };
    std::array<int, 2> hits {};
    constexpr int draws = 4000;
    for (int i = 0; i < draws; ++i)
    {
        const auto* preset = random_preset (catalogue.packs, random);
        ASSERT_NE (preset, nullptr);
        ++hits[preset->pack == &catalogue.packs[0] ? 0 : 1];
    }
    EXPECT_NEAR (hits[0], draws / 2, draws / 20);
}

TEST (PresetNavigation, RandomGivesUpAfterFiveDrawsOfEmptyPacks)
{
    // One small pack among many empty ones: some clicks find nothing, never more than five draws.
    const Catalogue catalogue { { 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 } };
    juce::Random random { 99 };
    int found = 0, missed = 0;
    for (int i = 0; i < 400; ++i)
        (random_preset (catalogue.packs, random) != nullptr ? found : missed)++;
    // A click finds the pack with probability 1 - 0.9^5, about 41 %.
    EXPECT_GT (found, 0);
    EXPECT_GT (missed, 0);
    EXPECT_NEAR (static_cast<double> (found) / 400.0, 1.0 - std::pow (0.9, 5.0), 0.08);
}

TEST (PresetNavigation, EachThreadHasItsOwnRandomGenerator)
{
    auto* mine = &thread_random();
    EXPECT_EQ (mine, &thread_random());
    juce::Random* theirs = nullptr;
    std::thread ([&theirs] { theirs = &thread_random(); }).join();
    EXPECT_NE (mine, theirs);
}
} // namespace scanned
} // namespace preset_navigation_test
